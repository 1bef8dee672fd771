# 32-bit x86: g++-i686-linux-gnu, run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DASS42_TRIPLE i686-linux-gnu)
set(DASS42_QEMU qemu-i386)
set(DASS42_DEBIAN_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

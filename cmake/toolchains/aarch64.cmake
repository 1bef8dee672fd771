# 64-bit ARM: g++-aarch64-linux-gnu, run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(DASS42_TRIPLE aarch64-linux-gnu)
set(DASS42_QEMU qemu-aarch64)
set(DASS42_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

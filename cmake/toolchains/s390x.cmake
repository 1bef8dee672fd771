# IBM Z, big-endian: g++-s390x-linux-gnu, run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(DASS42_TRIPLE s390x-linux-gnu)
set(DASS42_QEMU qemu-s390x)
set(DASS42_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

# 32-bit ARM, hard float: g++-arm-linux-gnueabihf, run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(DASS42_TRIPLE arm-linux-gnueabihf)
set(DASS42_QEMU qemu-arm)
set(DASS42_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

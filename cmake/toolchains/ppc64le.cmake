# 64-bit POWER, little-endian: g++-powerpc64le-linux-gnu, run under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(DASS42_TRIPLE powerpc64le-linux-gnu)
set(DASS42_QEMU qemu-ppc64le)
set(DASS42_DEBIAN_ARCH ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

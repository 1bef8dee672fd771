# Shared by the toolchain files beside it: Debian's cross compiler for the
# GNU triple DASS42_TRIPLE (package g++-TRIPLE), its C library under
# /usr/TRIPLE, and qemu-user's DASS42_QEMU to run what it builds here, for
# the tests, test discovery included. CMAKE_SYSTEM_PROCESSOR is what
# `uname -m` prints on that processor, which names its archive and its
# RPM; DASS42_DEBIAN_ARCH is Debian's name for it.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${DASS42_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${DASS42_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${DASS42_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No binfmt handler is assumed: a foreign program started directly fails
# with "Exec format error", so every start goes through the emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR ${DASS42_QEMU} -L /usr/${DASS42_TRIPLE})

# 64-bit RISC-V: g++-riscv64-linux-gnu, run under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(DASS42_TRIPLE riscv64-linux-gnu)
set(DASS42_QEMU qemu-riscv64)
set(DASS42_DEBIAN_ARCH riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

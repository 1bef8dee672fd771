# macOS on Apple Silicon: see macos.cmake.
set(DASS42_MACOS_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/macos.cmake)

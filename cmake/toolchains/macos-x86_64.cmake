# macOS on Intel: see macos.cmake.
set(DASS42_MACOS_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/macos.cmake)

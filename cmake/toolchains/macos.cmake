# macOS 11 and later, for the processor DASS42_MACOS_ARCH (x86_64 or
# aarch64, set by macos-x86_64.cmake or macos-aarch64.cmake), cross-built with zig's clang and libc++: packaging/fetch-zig
# puts zig in build/tools/, or ZIG names another. The programs are linked
# with -s, which leaves out the symbol table and keeps the build
# reproducible; the arm64 linker signs them ad hoc, as Apple Silicon
# needs.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${DASS42_MACOS_ARCH})
set(CMAKE_OSX_DEPLOYMENT_TARGET 11.0)
if(DEFINED ENV{ZIG})
  set(zig $ENV{ZIG})
else()
  get_filename_component(zig ${CMAKE_CURRENT_LIST_DIR}/../../build/tools/zig-0.11.0/zig ABSOLUTE)
endif()
set(DASS42_ZIG ${zig} CACHE FILEPATH "zig, whose c++ builds the macOS programs")
if(NOT EXISTS ${DASS42_ZIG})
  message(FATAL_ERROR "no zig at ${DASS42_ZIG}: run packaging/fetch-zig, or set ZIG")
endif()
# zig is one program with its compiler as a command: CMake takes a
# compiler as one file, so each command gets a small script.
set(DASS42_ZIG_TARGET ${DASS42_MACOS_ARCH}-macos.11.0)
foreach(tool IN ITEMS c++ ar ranlib)
  set(script ${CMAKE_BINARY_DIR}/zig-${tool})
  if(tool STREQUAL "c++")
    file(WRITE ${script} "#!/bin/sh\nexec \"${DASS42_ZIG}\" c++ -target ${DASS42_ZIG_TARGET} \"$@\"\n")
  else()
    file(WRITE ${script} "#!/bin/sh\nexec \"${DASS42_ZIG}\" ${tool} \"$@\"\n")
  endif()
  file(CHMOD ${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_CXX_COMPILER ${CMAKE_BINARY_DIR}/zig-c++)
set(CMAKE_AR ${CMAKE_BINARY_DIR}/zig-ar CACHE FILEPATH "zig's archiver")
set(CMAKE_RANLIB ${CMAKE_BINARY_DIR}/zig-ranlib CACHE FILEPATH "zig's ranlib")
set(CMAKE_EXE_LINKER_FLAGS_INIT -s)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# Every target links these two interface targets, so the language level,
# warnings and sanitizers are stated once for the whole project.

add_library(dass42_options INTERFACE)
target_compile_features(dass42_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

if(DASS42_SANITIZE)
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(dass42_options INTERFACE ${sanitizer_flags})
  target_link_options(dass42_options INTERFACE ${sanitizer_flags})
endif()

add_library(dass42_warnings INTERFACE)
target_compile_options(dass42_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  $<$<BOOL:${DASS42_WARNINGS_AS_ERRORS}>:-Werror>)

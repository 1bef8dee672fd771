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

# The fuzzer instruments every library it drives; the fuzzer's own main is
# linked into the fuzz target alone.
if(DASS42_FUZZ)
  set(fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(dass42_options INTERFACE ${fuzz_flags})
  target_link_options(dass42_options INTERFACE -fsanitize=address,undefined)
endif()

add_library(dass42_warnings INTERFACE)
target_compile_options(dass42_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  $<$<BOOL:${DASS42_WARNINGS_AS_ERRORS}>:-Werror>)

# Every target links these two interface targets, so the language level,
# hardening, warnings and sanitizers are stated once for the whole project.

include(CheckCXXCompilerFlag)

add_library(dass42_options INTERFACE)
target_compile_features(dass42_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

# The hardening a distribution build applies, in every build, so that the
# tests exercise what ships. Fortification needs the optimiser, and stays
# out of sanitized builds, whose own checks of the same calls it would get
# in the way of.
target_compile_options(dass42_options INTERFACE -fPIE -fstack-protector-strong)
# A static position-independent executable keeps the address randomisation
# of -pie while needing no shared library at all.
target_link_options(dass42_options INTERFACE $<IF:$<BOOL:${DASS42_STATIC}>,-static-pie,-pie> LINKER:-z,relro,-z,now)
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "DASS42_HAS${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported})
    target_compile_options(dass42_options INTERFACE ${flag})
  endif()
endforeach()
if(NOT DASS42_SANITIZE AND NOT DASS42_FUZZ)
  target_compile_options(dass42_options INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
endif()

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

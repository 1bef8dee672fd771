# Every target links these two interface targets, so the language level,
# hardening, warnings and sanitizers are stated once for the whole project.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

add_library(dass42_options INTERFACE)
target_compile_features(dass42_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

# The hardening a distribution build applies, in every build, so that the
# tests exercise what ships. Fortification needs the optimiser, and stays
# out of sanitized builds, whose own checks of the same calls it would get
# in the way of.
if(WIN32)
  # Windows' own protections: address randomisation with high entropy and
  # no executable data. Linked static, the programs need no DLL but
  # Windows' own; the stack protector and fortification need libssp. No
  # time stamp in the PE header, so that a build can be reproduced.
  target_compile_options(dass42_options INTERFACE -fstack-protector-strong)
  target_link_options(dass42_options INTERFACE -static -fstack-protector-strong
    LINKER:--dynamicbase,--high-entropy-va,--nxcompat,--no-insert-timestamp)
  target_link_libraries(dass42_options INTERFACE ssp)
else()
  target_compile_options(dass42_options INTERFACE -fPIE -fstack-protector-strong)
  # A static position-independent executable keeps the address randomisation
  # of -pie while needing no shared library at all. Where the C library has
  # no start file for it (rcrt1.o: Debian's armhf, riscv64, ppc64el and
  # s390x), the static program is a plain -static one.
  if(DASS42_STATIC)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_compiles("int main() { return 0; }" DASS42_HAS_STATIC_PIE)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    target_link_options(dass42_options INTERFACE $<IF:$<BOOL:${DASS42_HAS_STATIC_PIE}>,-static-pie,-static>)
  elseif(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    target_link_options(dass42_options INTERFACE -pie)
  endif()
  # ELF's read-only relocations; Mach-O's linker makes every program
  # position-independent and knows neither.
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    target_link_options(dass42_options INTERFACE LINKER:-z,relro,-z,now)
  endif()
endif()
# Each processor's own protections: control-flow enforcement exists on x86
# alone, branch protection (pointer authentication, BTI) on aarch64 alone.
# A flag the compiler only warns about counts as missing.
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
  string(MAKE_C_IDENTIFIER "DASS42_HAS${flag}" supported)
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(${flag} ${supported})
  unset(CMAKE_REQUIRED_FLAGS)
  if(${supported})
    target_compile_options(dass42_options INTERFACE ${flag})
  endif()
endforeach()
# On a 32-bit processor, file sizes and times as wide as on a 64-bit one:
# a large file's stat and the clock past 2038 work the same.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_definitions(dass42_options INTERFACE _FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()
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
# linked into the fuzz targets alone.
if(DASS42_FUZZ)
  set(fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(dass42_options INTERFACE ${fuzz_flags})
  target_link_options(dass42_options INTERFACE -fsanitize=address,undefined)
endif()

add_library(dass42_warnings INTERFACE)
target_compile_options(dass42_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  $<$<BOOL:${DASS42_WARNINGS_AS_ERRORS}>:-Werror>)

# What each program gets after it is linked, where its output is ELF or
# PE: .comment holds only the compilers' version strings, which a
# distribution strips from what it ships; in a PE file objcopy also
# writes the header's time, which is the commit's.
function(dass42_strip_comment target)
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" OR WIN32)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${DASS42_SOURCE_DATE_EPOCH}
              ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()

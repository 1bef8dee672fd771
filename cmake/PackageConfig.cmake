# Read by cpack before it builds each package.
#
# Every time stamp in a package comes from SOURCE_DATE_EPOCH; unless the
# caller chose one, it is the time of the last commit, so that two builds
# of one commit give the same bytes.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${CPACK_DASS42_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE last_commit_time
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE git_failed
      ERROR_QUIET)
    if(NOT git_failed)
      set(ENV{SOURCE_DATE_EPOCH} ${last_commit_time})
    endif()
  endif()
endif()

# Each package takes the components that belong in it (see the install
# rules): lintian's overrides mean nothing to RPM.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(components program debian)
else()
  set(components program)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component IN LISTS components)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_DASS42_BINARY_DIR} ${CPACK_PACKAGE_NAME} ${component} /)
endforeach()

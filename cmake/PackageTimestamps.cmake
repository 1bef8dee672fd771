# Read by cpack before it builds a package. Every time stamp in the package
# comes from SOURCE_DATE_EPOCH; unless the caller chose one, it is the time
# of the last commit, so that two builds of one commit give the same bytes.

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

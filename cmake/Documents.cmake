# The manual page, the licence and the changelog, installed where a Debian
# system looks for them. The page and the changelog are compressed with
# gzip -9n, which leaves out the file's name and time, so the result
# depends on the content alone.

find_program(GZIP_PROGRAM gzip REQUIRED)

file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must open with an entry for ${PROJECT_VERSION}")
endif()

set(compressed_documents)
foreach(document IN ITEMS man/dass42.1 packaging/changelog)
  get_filename_component(name ${document} NAME)
  set(compressed ${PROJECT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${GZIP_PROGRAM} ${PROJECT_SOURCE_DIR}/${document} ${compressed}
    DEPENDS ${document}
    VERBATIM)
  list(APPEND compressed_documents ${compressed})
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${compressed_documents})

install(FILES ${PROJECT_BINARY_DIR}/dass42.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME ${PROJECT_NAME})

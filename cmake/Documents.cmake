# The manual pages, the licence and the changelog, installed where a Debian
# system looks for them. The page and the changelog are compressed with
# gzip -9n, which leaves out the file's name and time, so the result
# depends on the content alone.

find_program(GZIP_PROGRAM gzip REQUIRED)

file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must open with an entry for ${PROJECT_VERSION}")
endif()

set(compressed_documents)
foreach(document IN ITEMS man/dass42.1 man/dass42-csv.1 packaging/changelog)
  get_filename_component(name ${document} NAME)
  set(compressed ${PROJECT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${GZIP_PROGRAM} ${PROJECT_SOURCE_DIR}/${document} ${compressed}
    DEPENDS ${document}
    VERBATIM)
  list(APPEND compressed_documents ${compressed})
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${compressed_documents})

# Three components: the programs with their pages and documents go into
# every package; lintian's overrides only into the Debian package; the
# README and the static programs' copyright only into the binary archive,
# which no package manager describes.
install(FILES ${PROJECT_BINARY_DIR}/dass42.1.gz ${PROJECT_BINARY_DIR}/dass42-csv.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT program)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT archive EXCLUDE_FROM_ALL)
# The archive's programs are static: its copyright names the libraries
# they hold too, in place of the packages' own (make-archive installs the
# archive component after the program's, and adds the license texts).
install(FILES packaging/archive-copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
  COMPONENT archive EXCLUDE_FROM_ALL)
install(FILES packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME ${PROJECT_NAME}
  COMPONENT debian)

# RPM keeps its changelog in the package header, in a format of its own:
# made from the Debian changelog, which stays the one place it is written.
include(cmake/RpmChangelog.cmake)
rpm_changelog(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/rpm-changelog)

# A Debian package and an RPM of what the install rules install:
# `cpack -G DEB` and `cpack -G RPM` in a release build directory. Name and
# version come from project().

set(DASS42_MAINTAINER "dass42 maintainers <dass42@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "${DASS42_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administer and score the DASS-42 questionnaire, and tabulate a study")
# One paragraph, broken into lines as a Debian control file wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "dass42 asks one participant the 42 statements of the DASS-42 at a text\n"
  "console, reads a rating from 0 to 3 for each, sums the ratings into\n"
  "depression, anxiety and stress totals, rates each total in one of five\n"
  "severity bands, shows the results and saves them with every answer to\n"
  "dass42result.txt in the working directory. The bands are a screening\n"
  "aid, not a diagnosis. dass42-csv turns a study's result files into one\n"
  "CSV table, taking only files that are exactly a record dass42 wrote.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The RPM: requirements found by rpmbuild in the binary, the licence
# marked as such, the changelog in the header. The directories every
# system already has are left to the packages that own them, and build-id
# links, which only debugging packages need, are left out. The host and
# time rpmbuild would record come from SOURCE_DATE_EPOCH instead, so the
# package is reproducible.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_SUMMARY "Administer and score the DASS-42 questionnaire, and tabulate a study")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Engineering")
set(CPACK_RPM_PACKAGE_URL "https://example.org/dass42")
set(CPACK_RPM_PACKAGE_VENDOR "dass42 authors")
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_PACKAGE_AUTOPROV OFF)
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm-changelog)
set(CPACK_RPM_USER_FILELIST "%license /usr/${CMAKE_INSTALL_DOCDIR}/copyright")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)
string(CONCAT CPACK_RPM_SPEC_MORE_DEFINE
  "%define packager ${DASS42_MAINTAINER}\n"
  "%define _build_id_links none\n"
  "%define _buildhost reproducible\n"
  "%define use_source_date_epoch_as_buildtime 1\n"
  "%define clamp_mtime_to_source_date_epoch 1")

# A cross build packages for the processor it builds for, with that
# processor's strip and objdump; rpmbuild is given it as --target.
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DASS42_DEBIAN_ARCH})
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
  string(APPEND CPACK_RPM_SPEC_MORE_DEFINE "\n%define __strip ${CMAKE_STRIP}\n%define __objdump ${CMAKE_OBJDUMP}")
endif()

set(CPACK_DASS42_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_DASS42_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageConfig.cmake)

include(CPack)

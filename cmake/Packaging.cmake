# A Debian package of what the install rules install: `cpack -G DEB` in a
# release build directory. Name and version come from project().

set(DASS42_MAINTAINER "dass42 maintainers <dass42@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "${DASS42_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administer and score the DASS-42 questionnaire at a console")
# One paragraph, broken into lines as a Debian control file wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "dass42 asks one participant the 42 statements of the DASS-42 at a text\n"
  "console, reads a rating from 0 to 3 for each, sums the ratings into\n"
  "depression, anxiety and stress totals, rates each total in one of five\n"
  "severity bands, shows the results and saves them with every answer to\n"
  "dass42result.txt in the working directory. The bands are a screening\n"
  "aid, not a diagnosis.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DASS42_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageTimestamps.cmake)

include(CPack)

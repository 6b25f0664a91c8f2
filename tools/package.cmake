# The Debian package nemotas_VERSION_ARCH.deb of what tools/install.cmake
# installs, under /usr: `cpack --config BUILD/CPackConfig.cmake` in a built
# tree, or tools/package.sh for a release build and its package in one step.
# The package's dependencies are the shared libraries the programs link,
# found by dpkg-shlibdeps (Debian's dpkg-dev; CPack also runs `file`).
# The programs go in /usr/games, as Debian's games do: CPack sets the install
# variable NEMOTAS_DEBIAN_PACKAGE, which tools/install.cmake reads.

if(CMAKE_VERSION VERSION_LESS 3.21)
  message(WARNING "CMake ${CMAKE_VERSION} cannot set install variables from CPack (3.21 can): "
                  "the Debian package would have its programs in /usr/bin, not /usr/games")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nemotas)
set(CPACK_PACKAGE_VERSION ${NEMOTAS_VERSION})
set(CPACK_PACKAGE_VENDOR "nemotas developers")
set(CPACK_PACKAGE_CONTACT "nemotas developers <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mirror piece puzzle in the style of the 1980s Japanese computers")
# The long description: lines of at most 79 characters, as Debian wants them.
set(CPACK_PACKAGE_DESCRIPTION
  "Twelve coloured pieces stand on an 8 x 8 board, two of each colour. A\n"
  "cursor key moves the piece that Nemo-chan stands on one cell, and its\n"
  "partner one cell the opposite way. Fill every goal with a piece of its\n"
  "own colour in as few moves as you can. One fixed screen of 640 x 400\n"
  "pixels in sixteen colours with a Japanese text screen over it, and beeper\n"
  "tones.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_CUSTOM_INSTALL_VARIABLES NEMOTAS_DEBIAN_PACKAGE=ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The Debian package nemotas_VERSION_ARCH.deb of what tools/install.cmake
# installs, under /usr: `cpack --config BUILD/CPackConfig.cmake` in a built
# tree, or tools/package.sh for a release build and its package in one step.
# The package's dependencies are the shared libraries the programs link,
# found by dpkg-shlibdeps (Debian's dpkg-dev; CPack also runs `file`).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nemotas)
set(CPACK_PACKAGE_VERSION ${NEMOTAS_VERSION})
set(CPACK_PACKAGE_VENDOR "nemotas developers")
set(CPACK_PACKAGE_CONTACT "nemotas developers <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mirror piece puzzle in the style of the 1980s Japanese computers")
set(CPACK_PACKAGE_DESCRIPTION
  "Twelve coloured pieces stand on an 8 x 8 board, two of each colour. A cursor key\n"
  "moves the piece that Nemo-chan stands on one cell, and its partner one cell the\n"
  "opposite way. Bring every piece onto a goal of its own colour in as few moves\n"
  "as you can. One fixed screen of 640 x 400 pixels in sixteen colours with a\n"
  "Japanese text screen over it, and beeper tones.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

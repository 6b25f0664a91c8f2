# The installation: into a scratch prefix, then the installed game started;
# and the Debian package of tools/package.cmake, unpacked and started.
set(install_desktop OFF)
if(TARGET nemotas)
  set(install_desktop ON)
else()
  message(STATUS "Install tests' desktop game off: this build has none (NEMOTAS_DESKTOP=OFF)")
endif()
set(install_solver OFF)
if(TARGET nemotas-solve)
  set(install_solver ON)
endif()
add_test(NAME install_into_prefix
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/install_test.sh ${CMAKE_BINARY_DIR} ${install_desktop} ${install_solver})
# The player's files in the data directory, through installs and the launcher.
add_test(NAME install_keeps_player_files
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/player_files_test.sh ${CMAKE_BINARY_DIR})
# tools/install-deps.sh waits for another apt's locks (apt and sudo stubbed).
add_test(NAME install_deps_waits_for_apt
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/install_deps_test.sh ${CMAKE_SOURCE_DIR}/tools/install-deps.sh)
add_test(NAME install_launcher_copies_missing
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/launcher_test.sh ${CMAKE_SOURCE_DIR}/tools/launch.sh)

# The package is of the normal build (the sanitized one has no desktop game).
find_program(NEMOTAS_DPKG_DEB dpkg-deb)
find_program(NEMOTAS_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(NEMOTAS_FILE file)
find_program(NEMOTAS_LINTIAN lintian)
if(NEMOTAS_SANITIZE)
  message(STATUS "Package test off: the package is of the normal build, which runs it")
elseif(NOT NEMOTAS_DPKG_DEB OR NOT NEMOTAS_DPKG_SHLIBDEPS OR NOT NEMOTAS_FILE OR NOT NEMOTAS_LINTIAN)
  message(STATUS "Package test off: it needs dpkg-deb, dpkg-shlibdeps, file and lintian "
                 "(tools/install-deps.sh --package installs them)")
else()
  add_test(NAME debian_package
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/package_test.sh ${CMAKE_BINARY_DIR}
            ${install_desktop} ${install_solver} ${NEMOTAS_VERSION})
  set_tests_properties(debian_package PROPERTIES TIMEOUT 300)
endif()

# The Windows build, tested under Wine: only where MinGW-w64 and Wine are
# found (tools/install-deps.sh installs them). The first test builds
# build/windows/ with tools/windows/build.sh and makes a Wine prefix of its
# own; the others run the programs of that build:
# - the golden corpus, played by nemotas-headless.exe, byte for byte;
# - the scenario and write-kill tests of the native suite, run against
#   nemotas-headless.exe (their own program, built natively, starting the
#   Windows runner through a wrapper);
# - the window of nemotas.exe under Xvfb (tests/windows/window_test.sh), and
#   its size on screens of a few sizes (tests/windows/window_size_test.sh);
# - the installer: install, play from the Start menu, install again,
#   uninstall (tests/windows/installer_test.sh);
# - the programs' resources (tests/windows/resources_test.sh);
# - the command-line programs' messages in a console (tests/windows/console_test.sh).
# Wine runs no sanitized code: the normal build's run of these tests is the one.
if(NEMOTAS_SANITIZE)
  message(STATUS "Windows tests off: Wine runs no sanitized code (the normal build runs them)")
  return()
endif()
find_program(NEMOTAS_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(NEMOTAS_WINE wine)
if(NOT NEMOTAS_MINGW_CXX OR NOT NEMOTAS_WINE)
  message(STATUS "Windows tests off: they need x86_64-w64-mingw32-g++-posix and wine "
                 "(tools/install-deps.sh installs them)")
  return()
endif()
set(windows_build ${CMAKE_BINARY_DIR}/windows)
set(windows_wine ${CMAKE_BINARY_DIR}/windows-wine)
set(windows_env "NEMOTAS_WINEPREFIX=${windows_wine}/prefix")

add_test(NAME windows_build
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/windows/build.sh ${CMAKE_BINARY_DIR} ${windows_build})
set_tests_properties(windows_build PROPERTIES FIXTURES_SETUP nemotas_windows TIMEOUT 1800)
add_test(NAME windows_wine_prefix COMMAND bash ${CMAKE_SOURCE_DIR}/tools/windows/wine.sh --init)
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP nemotas_windows ENVIRONMENT "${windows_env}"
  TIMEOUT 600)
# The prefix's wineserver, kept running by the first test, ends with the last.
add_test(NAME windows_wine_end COMMAND bash ${CMAKE_SOURCE_DIR}/tools/windows/wine.sh --end-session)
set_tests_properties(windows_wine_end PROPERTIES FIXTURES_CLEANUP nemotas_windows ENVIRONMENT "${windows_env}")

# One command for each program: the scripts and tests that take a runner's path run these.
foreach(program nemotas nemotas-headless nemotas-solve nemotas-file-layer-test)
  file(CONFIGURE OUTPUT ${windows_wine}/${program} @ONLY CONTENT
"#!/bin/sh
# ${program}.exe of ${windows_build}/bin under Wine.
NEMOTAS_WINEPREFIX='${windows_wine}/prefix' exec bash '${CMAKE_SOURCE_DIR}/tools/windows/wine.sh' \
  '${windows_build}/bin/${program}.exe' \"$@\"
")
  file(CHMOD ${windows_wine}/${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
endforeach()

add_test(NAME windows_golden_corpus
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/golden/check.sh ${windows_wine}/nemotas-headless ${NEMOTAS_DATA_DIR})
set_tests_properties(windows_golden_corpus PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 600)

# Every test of tests/unit/ that plays the runner (through tests/support/headless_run.h).
add_executable(nemotas_windows_scenarios $<TARGET_OBJECTS:nemotas_scenario_tests>
  ${CMAKE_CURRENT_SOURCE_DIR}/support/headless_run.cpp)
target_link_libraries(nemotas_windows_scenarios PRIVATE nemotas_flow GTest::gtest GTest::gtest_main ZLIB::ZLIB)
target_include_directories(nemotas_windows_scenarios PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(nemotas_windows_scenarios PRIVATE
  NEMOTAS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  NEMOTAS_DATA_DIR="${NEMOTAS_DATA_DIR}"
  NEMOTAS_HEADLESS="${windows_wine}/nemotas-headless")
add_dependencies(nemotas_windows_scenarios nemotas_data)
# Six tests ask what Windows has not or Wine cannot show: Unix permission
# bits (also of a player without privileges, the user nobody, and a folder
# that takes no new file); a data file that is a Unix symbolic link (Wine shows none as a link,
# so a link to a file not there yet is replaced like a file; one to a file
# that is there is written through); and a run under a limit of 1 GB of
# address space, below what Wine itself takes (the reads' limits are tested
# by tests/windows/file_layer_test.cpp). One more plays the game once for
# every check point of a stage's clear, thousands of runs, which Wine would
# take an hour for: the same game code is tried natively, and the Windows
# window's own close at the end of a session has its own test.
nemotas_discover_tests(nemotas_windows_scenarios TEST_PREFIX windows.
  TEST_FILTER "-Safekeeping.ReplacedFilesKeepTheirPermissionBits:Safekeeping.ScoreFileThatIsALinkIsWrittenThroughIt:Safekeeping.HugeFilesAreReadOnlyAsFarAsTheirFormatGoes:Scenarios/UnreadableAtStart.FileWithoutReadPermission*:Files.WriteIntoAReadOnlyDirectoryKeepsTheOldFile:Scenarios/ReadOnlyDirectory.*:Files.ClosingTheWindowAtAnyPointOfAClearKeepsTheBestAndItsReplay"
  PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 600)

# The window: a virtual X display, xdotool for the keys, ImageMagick for the captures.
find_program(NEMOTAS_XVFB Xvfb)
find_program(NEMOTAS_XDOTOOL xdotool)
find_program(NEMOTAS_IMPORT import)
if(NEMOTAS_XVFB AND NEMOTAS_XDOTOOL AND NEMOTAS_IMPORT)
  # With the stand-in for XInput through which it plays a controller.
  add_test(NAME windows_window
    COMMAND bash -c "cmake --build '${windows_build}' --target nemotas-xinput-stub > /dev/null && \
exec bash '${CMAKE_CURRENT_SOURCE_DIR}/windows/window_test.sh' '${windows_build}/bin' \
'$<TARGET_FILE:nemotas-headless>' '${NEMOTAS_DATA_DIR}' '${windows_build}/nemotas-windows.zip' \
'${windows_build}/xinput-stub'")
  # Alone: it begins a Wine session of its own with its display (tools/windows/wine.sh).
  set_tests_properties(windows_window PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 600
    ENVIRONMENT "${windows_env}" RUN_SERIAL TRUE)
  # The window's size on screens of a few sizes, and the scale it opens at:
  # 2x would not fit the first three (too wide with the frame, too high); on
  # the last the 4:3 picture must shrink to 1x and F10 give 2x back. One of
  # them starts without the system's XInput.
  foreach(screen 1280x1024:1 1366x768:1 1280x720:1:no-xinput 1600x900:2)
    string(REPLACE ":" ";" screen_args ${screen})
    list(GET screen_args 0 screen_size)
    add_test(NAME windows_window_size_${screen_size}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/window_size_test.sh ${windows_build}/bin ${NEMOTAS_DATA_DIR}
              ${screen_args})
    set_tests_properties(windows_window_size_${screen_size} PROPERTIES FIXTURES_REQUIRED nemotas_windows
      TIMEOUT 300 ENVIRONMENT "${windows_env}" RUN_SERIAL TRUE)
  endforeach()
  # The end of the player's session with the game open (a log-off), sent as
  # Windows sends it by a stand-in of its own (tests/windows/end_session.cpp).
  add_test(NAME windows_session_end
    COMMAND bash -c "cmake --build '${windows_build}' --target nemotas-end-session > /dev/null && \
exec bash '${CMAKE_CURRENT_SOURCE_DIR}/windows/session_end_test.sh' '${windows_build}/bin' \
'${windows_build}/end-session/end_session.exe' '${NEMOTAS_DATA_DIR}/ZUBA.CHR'")
  set_tests_properties(windows_session_end PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 300
    ENVIRONMENT "${windows_env}" RUN_SERIAL TRUE)
  # The installer (tests/windows/installer_test.sh): skipped where build.sh
  # built none (no makensis).
  add_test(NAME windows_installer
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/installer_test.sh ${windows_build}/nemotas-setup.exe
            ${windows_build}/nemotas-windows.zip)
  set_tests_properties(windows_installer PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 600
    ENVIRONMENT "${windows_env}" RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
else()
  message(STATUS "Windows window and installer tests off: they need Xvfb, xdotool and ImageMagick's import")
endif()

# The programs' icon, versions and manifest, read back with the MinGW binutils.
add_test(NAME windows_resources
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/resources_test.sh ${windows_build}/bin
          ${CMAKE_BINARY_DIR}/icons/nemotas.ico ${PROJECT_VERSION})
set_tests_properties(windows_resources PROPERTIES FIXTURES_REQUIRED nemotas_windows)

# Its usage names the controller's buttons as the desktop's does.
if(TARGET nemotas)
  add_test(NAME windows_usage
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/usage_test.sh ${windows_wine}/nemotas $<TARGET_FILE:nemotas>)
  set_tests_properties(windows_usage PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 300)
endif()

add_test(NAME windows_solver
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/solve_test.sh ${windows_wine}/nemotas-solve
          $<TARGET_FILE:nemotas-solve> ${NEMOTAS_DATA_DIR}/ZUBA.STG)
set_tests_properties(windows_solver PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 600)

# The command-line programs' messages in a console (tests/windows/console_test.sh).
find_program(NEMOTAS_SCRIPT script)
if(NEMOTAS_SCRIPT)
  add_test(NAME windows_console
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_test.sh ${windows_build}/bin ${NEMOTAS_DATA_DIR}/ZUBA.STG)
  set_tests_properties(windows_console PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 300
    ENVIRONMENT "${windows_env}")
else()
  message(STATUS "Windows console test off: it needs script (bsdutils)")
endif()

# The Windows file layer on its own (tests/windows/file_layer_test.cpp): built
# in the Windows build, run in an empty folder.
add_test(NAME windows_file_layer
  COMMAND bash -c "cmake --build '${windows_build}' --target nemotas-file-layer-test > /dev/null && \
dir=$(mktemp -d) && cd \"$dir\" && '${windows_wine}/nemotas-file-layer-test'; status=$?; rm -rf \"$dir\"; exit $status")
set_tests_properties(windows_file_layer PROPERTIES FIXTURES_REQUIRED nemotas_windows TIMEOUT 600)

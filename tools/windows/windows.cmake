# The Windows build's inputs from a native build, as the browser build takes
# them: the generated sources of the game library (font, JIS table) come from
# NEMOTAS_NATIVE_BUILD, whose tools made them, and of the tools only the stage
# reader and the solver are built here (nemotas-solve.exe). The shipped
# ZUBA.CHR and ZUBA.STG are the native build's too: tools/windows/build.sh
# packs them; the program's icon is the native build's icons/nemotas.ico,
# drawn from ZUBA.CHR. Included by the top CMakeLists.txt when the target is
# Windows.
include(${CMAKE_SOURCE_DIR}/tools/native_outputs.cmake)
nemotas_take_native_outputs(Windows tools/windows/build.sh icons/nemotas.ico)

# The programs' resources, compiled by the MinGW windres
# (tools/windows/mingw-w64.cmake): nemotas.exe's icon and manifest
# (tools/windows/nemotas.manifest), which the top CMakeLists.txt adds to it as
# NEMOTAS_WINDOWS_RESOURCES, and each program's version information of the
# project's version (tools/windows/version.rc.in), added below.
enable_language(RC)
set(resources ${CMAKE_BINARY_DIR}/resources)
set(NEMOTAS_ICO ${NEMOTAS_NATIVE_BUILD}/icons/nemotas.ico)
set(NEMOTAS_MANIFEST ${resources}/nemotas.manifest)
set(NEMOTAS_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(NEMOTAS_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
configure_file(${CMAKE_SOURCE_DIR}/tools/windows/nemotas.manifest ${NEMOTAS_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/tools/windows/nemotas.rc.in ${resources}/nemotas.rc @ONLY)
# windres follows no file the script names: a new icon compiles it again.
set_source_files_properties(${resources}/nemotas.rc PROPERTIES OBJECT_DEPENDS "${NEMOTAS_ICO};${NEMOTAS_MANIFEST}")
set(NEMOTAS_WINDOWS_RESOURCES ${resources}/nemotas.rc)
# Each program's version, once the programs are defined (nemotas-solve in
# tools/solver/).
function(nemotas_version_resources)
  foreach(entry "nemotas|nemotas, a puzzle game"
                "nemotas-headless|nemotas without a window, driven by a key script"
                "nemotas-solve|nemotas-solve, the fewest moves of a nemotas stage")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 NEMOTAS_RC_PROGRAM)
    list(GET entry 1 NEMOTAS_RC_DESCRIPTION)
    configure_file(${CMAKE_SOURCE_DIR}/tools/windows/version.rc.in ${resources}/${NEMOTAS_RC_PROGRAM}-version.rc @ONLY)
    target_sources(${NEMOTAS_RC_PROGRAM} PRIVATE ${resources}/${NEMOTAS_RC_PROGRAM}-version.rc)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL nemotas_version_resources)
set(tool_dirs ${CMAKE_SOURCE_DIR}/tools/stages ${CMAKE_SOURCE_DIR}/tools/solver)

# The Windows file layer's own test (tests/windows/file_layer_test.cpp), which
# the native build's CTest runs under Wine; not part of the zip.
add_executable(nemotas-file-layer-test EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/windows/file_layer_test.cpp)
target_link_libraries(nemotas-file-layer-test PRIVATE nemotas_platform)

# A stand-in for the system's XInput (tests/windows/xinput_stub.cpp), through
# which the window test plays a controller; built into a folder of its own,
# never beside the programs.
add_library(nemotas-xinput-stub SHARED EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/windows/xinput_stub.cpp
  ${CMAKE_SOURCE_DIR}/tests/windows/xinput_stub.def)
set_target_properties(nemotas-xinput-stub PROPERTIES OUTPUT_NAME xinput1_4 PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/xinput-stub)

# A stand-in for the end of the player's session (tests/windows/end_session.cpp):
# it sends the window the messages of a log-off.
add_executable(nemotas-end-session EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/windows/end_session.cpp)
set_target_properties(nemotas-end-session PROPERTIES OUTPUT_NAME end_session
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/end-session)

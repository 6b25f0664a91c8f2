# The Windows build's inputs from a native build, as the browser build takes
# them: the generated sources of the game library (font, JIS table) come from
# NEMOTAS_NATIVE_BUILD, whose tools made them, and of the tools only the stage
# reader and the solver are built here (nemotas-solve.exe). The shipped
# ZUBA.CHR and ZUBA.STG are the native build's too: tools/windows/build.sh
# packs them. Included by the top CMakeLists.txt when the target is Windows.
include(${CMAKE_SOURCE_DIR}/tools/native_outputs.cmake)
nemotas_take_native_outputs(Windows tools/windows/build.sh)
set(tool_dirs ${CMAKE_SOURCE_DIR}/tools/stages ${CMAKE_SOURCE_DIR}/tools/solver)

# The Windows file layer's own test (tests/windows/file_layer_test.cpp), which
# the native build's CTest runs under Wine; not part of the zip.
add_executable(nemotas-file-layer-test EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/windows/file_layer_test.cpp)
target_link_libraries(nemotas-file-layer-test PRIVATE nemotas_platform)

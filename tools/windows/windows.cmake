# The Windows build's inputs from a native build, as the browser build takes
# them: the generated sources of the game library (font, JIS table) come from
# NEMOTAS_NATIVE_BUILD, whose tools made them, and of the tools only the stage
# reader and the solver are built here (nemotas-solve.exe). The shipped
# ZUBA.CHR and ZUBA.STG are the native build's too: tools/windows/build.sh
# packs them. Included by the top CMakeLists.txt when the target is Windows.
set(NEMOTAS_NATIVE_BUILD "" CACHE PATH "A native build directory whose text tables and data are built")
set(native_outputs
  ${NEMOTAS_NATIVE_BUILD}/generated/font_glyphs.cpp
  ${NEMOTAS_NATIVE_BUILD}/generated/sjis_table.cpp
  ${NEMOTAS_NATIVE_BUILD}/data/ZUBA.CHR
  ${NEMOTAS_NATIVE_BUILD}/data/ZUBA.STG)
foreach(f ${native_outputs})
  if(NOT NEMOTAS_NATIVE_BUILD OR NOT EXISTS ${f})
    message(FATAL_ERROR
      "${f} is missing. The Windows build takes the generated sources and data of a native "
      "build: build its targets nemotas_text_tables and nemotas_data, and pass its directory "
      "as -DNEMOTAS_NATIVE_BUILD=DIR (tools/windows/build.sh does both).")
  endif()
endforeach()
set_property(GLOBAL PROPERTY NEMOTAS_GENERATED_SOURCES
  ${NEMOTAS_NATIVE_BUILD}/generated/font_glyphs.cpp
  ${NEMOTAS_NATIVE_BUILD}/generated/sjis_table.cpp)
set(tool_dirs ${CMAKE_SOURCE_DIR}/tools/stages ${CMAKE_SOURCE_DIR}/tools/solver)

# The Windows file layer's own test (tests/windows/file_layer_test.cpp), which
# the native build's CTest runs under Wine; not part of the zip.
add_executable(nemotas-file-layer-test EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/windows/file_layer_test.cpp)
target_link_libraries(nemotas-file-layer-test PRIVATE nemotas_platform)

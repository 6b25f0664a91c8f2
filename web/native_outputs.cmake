# The browser build's inputs from a native build: the generated sources of the
# game library (font, JIS table), the shipped data files (ZUBA.CHR, ZUBA.STG)
# and the icons drawn from ZUBA.CHR.
# tools/web/build.sh makes them first and passes the directory.
set(NEMOTAS_NATIVE_BUILD "" CACHE PATH "A native build directory whose text tables and data are built")
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "NEMOTAS_WEB needs Emscripten: configure with emcmake (see tools/web/build.sh)")
endif()
set(native_outputs
  ${NEMOTAS_NATIVE_BUILD}/generated/font_glyphs.cpp
  ${NEMOTAS_NATIVE_BUILD}/generated/sjis_table.cpp
  ${NEMOTAS_NATIVE_BUILD}/data/ZUBA.CHR
  ${NEMOTAS_NATIVE_BUILD}/data/ZUBA.STG
  ${NEMOTAS_NATIVE_BUILD}/icons/nemotas-48.png
  ${NEMOTAS_NATIVE_BUILD}/icons/nemotas-192.png
  ${NEMOTAS_NATIVE_BUILD}/icons/nemotas-512.png)
foreach(f ${native_outputs})
  if(NOT NEMOTAS_NATIVE_BUILD OR NOT EXISTS ${f})
    message(FATAL_ERROR
      "${f} is missing. The browser build takes the generated sources and data of a native "
      "build: build its targets nemotas_text_tables and nemotas_data, and pass its directory "
      "as -DNEMOTAS_NATIVE_BUILD=DIR (tools/web/build.sh does both).")
  endif()
endforeach()
set(NEMOTAS_DATA_DIR ${NEMOTAS_NATIVE_BUILD}/data)
set(NEMOTAS_ICON_DIR ${NEMOTAS_NATIVE_BUILD}/icons)
set_property(GLOBAL PROPERTY NEMOTAS_GENERATED_SOURCES
  ${NEMOTAS_NATIVE_BUILD}/generated/font_glyphs.cpp
  ${NEMOTAS_NATIVE_BUILD}/generated/sjis_table.cpp)

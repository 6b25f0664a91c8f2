# The browser build's inputs from a native build: the generated sources of the
# game library (font, JIS table), the shipped data files (ZUBA.CHR, the stages)
# the icons drawn from ZUBA.CHR, the page's facts of the game's tables and its
# glyphs in two parts.
# tools/web/build.sh makes them first and passes the directory.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "NEMOTAS_WEB needs Emscripten: configure with emcmake (see tools/web/build.sh)")
endif()
include(${CMAKE_SOURCE_DIR}/tools/native_outputs.cmake)
nemotas_take_native_outputs(browser tools/web/build.sh
  icons/nemotas-48.png icons/nemotas-192.png icons/nemotas-512.png page/page_facts.js page/page_glyphs.cpp
  page/glyphs.bin.gz)
set(NEMOTAS_DATA_DIR ${NEMOTAS_NATIVE_BUILD}/data)
set(NEMOTAS_ICON_DIR ${NEMOTAS_NATIVE_BUILD}/icons)

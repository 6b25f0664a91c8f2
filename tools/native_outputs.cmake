# What a cross build (the browser's, Windows') takes from a native build
# instead of running the tools itself: the generated sources of the platform
# library (font, JIS table), the shipped data files and any further files
# named (relative to the native build). A missing one stops the configuration
# with a message naming the script that makes them.
function(nemotas_take_native_outputs what script)
  set(NEMOTAS_NATIVE_BUILD "" CACHE PATH "A native build directory whose text tables and data are built")
  set(generated ${NEMOTAS_NATIVE_BUILD}/generated/font_glyphs.cpp ${NEMOTAS_NATIVE_BUILD}/generated/sjis_table.cpp)
  set(outputs ${generated} ${NEMOTAS_NATIVE_BUILD}/data/ZUBA.CHR ${NEMOTAS_NATIVE_BUILD}/data/ZUBA.STG
    ${NEMOTAS_NATIVE_BUILD}/data/ZUBA_B.STG ${NEMOTAS_NATIVE_BUILD}/data/ZUBA_C.STG)
  foreach(f ${ARGN})
    list(APPEND outputs ${NEMOTAS_NATIVE_BUILD}/${f})
  endforeach()
  foreach(f ${outputs})
    if(NOT NEMOTAS_NATIVE_BUILD OR NOT EXISTS ${f})
      message(FATAL_ERROR
        "${f} is missing. The ${what} build takes the generated sources and data of a native "
        "build: build its targets nemotas_text_tables and nemotas_data, and pass its directory "
        "as -DNEMOTAS_NATIVE_BUILD=DIR (${script} does both).")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY NEMOTAS_GENERATED_SOURCES ${generated})
endfunction()

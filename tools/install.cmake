# What `cmake --install BUILD --prefix P` puts under P: the game, the runner
# and the solver in bin/, the launcher as bin/nemotas-launch (it looks for the
# game beside itself and the data in ../share/nemotas), the shipped data, the
# desktop entry, the icon drawn from ZUBA.CHR and the AppStream metadata.
# tools/package.cmake makes a Debian package of the same files.

set(NEMOTAS_VERSION 1.0.0)
set(NEMOTAS_RELEASE_DATE 2026-12-21)  # of NEMOTAS_VERSION, for the metadata
set(NEMOTAS_APPSTREAM_ID nemotas.game.nemotas)

# Everything the rules below install, in one target: the play and package
# commands build it, so that `cmake --install` finds every file.
add_custom_target(nemotas_installable)
add_dependencies(nemotas_installable nemotas-headless nemotas_data)
if(TARGET nemotas)
  add_dependencies(nemotas_installable nemotas)
endif()
if(TARGET nemotas-solve)
  add_dependencies(nemotas_installable nemotas-solve)
endif()

if(TARGET nemotas)
  install(TARGETS nemotas RUNTIME DESTINATION bin)
endif()
install(TARGETS nemotas-headless RUNTIME DESTINATION bin)
if(TARGET nemotas-solve)
  install(TARGETS nemotas-solve RUNTIME DESTINATION bin)
endif()
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/launch.sh DESTINATION bin RENAME nemotas-launch)
install(FILES ${NEMOTAS_DATA_DIR}/ZUBA.CHR ${NEMOTAS_DATA_DIR}/ZUBA.STG DESTINATION share/nemotas)
install(FILES ${CMAKE_SOURCE_DIR}/data/nemotas.desktop DESTINATION share/applications)
foreach(size 48 96 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/nemotas-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME nemotas.png)
endforeach()
set(metainfo ${CMAKE_BINARY_DIR}/${NEMOTAS_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/nemotas.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION share/metainfo)

include(${CMAKE_SOURCE_DIR}/tools/package.cmake)

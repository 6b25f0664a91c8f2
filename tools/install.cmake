# What `cmake --install BUILD --prefix P` puts under P: the game, the runner
# and the solver in bin/, the launcher as bin/nemotas-launch (it looks for the
# game beside itself and the data in ../share/nemotas), the shipped data, the
# desktop entry and the icon drawn from ZUBA.CHR.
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

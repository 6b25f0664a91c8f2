# What `cmake --install BUILD --prefix P` puts under P: the game, the runner,
# the solver and the launcher nemotas-launch (tools/launch.sh) in bin/, the
# shipped data in share/games/nemotas/, a manual page for each program in
# share/man/man6/, the desktop entry, the icon drawn from ZUBA.CHR, the
# AppStream metadata, and the copyright and changelog in share/doc/nemotas/.
# tools/package.cmake makes a Debian package of the same files under /usr,
# with the programs in /usr/games.
#
# The shipped data has a folder of its own, never the data directory the game
# plays in ($XDG_DATA_HOME/nemotas, by default ~/.local/share/nemotas, also
# when P is ~/.local): an install or a re-install replaces only the shipped
# files, and the launcher copies from them what the data directory lacks.
# Every ZUBA*.STG of the build's data folder ships, so a new data set's
# stage file needs no rule here.

set(NEMOTAS_VERSION ${PROJECT_VERSION})  # project() in the top CMakeLists.txt
set(NEMOTAS_RELEASE_DATE 2027-01-03)  # of NEMOTAS_VERSION, for the metadata and the manual pages
set(NEMOTAS_APPSTREAM_ID nemotas.game.nemotas)

# The programs' folder is chosen when installing: bin/, which is on the PATH
# of a ~/.local or /usr/local install, or games/ when the install variable
# NEMOTAS_DEBIAN_PACKAGE is set, as CPack sets it for the Debian package.
install(CODE [[
if(NEMOTAS_DEBIAN_PACKAGE)
  set(NEMOTAS_PROGRAM_DIR games)
else()
  set(NEMOTAS_PROGRAM_DIR bin)
endif()
]])
set(program_dir "\${NEMOTAS_PROGRAM_DIR}")

# The manual pages with the version and date filled in, and the changelog,
# compressed as Debian wants them: gzip -9 without a name or a time stamp.
set(nemotas_programs nemotas nemotas-headless nemotas-solve nemotas-launch)
set(man_dir ${CMAKE_BINARY_DIR}/man)
set(compressed_docs "")
foreach(program ${nemotas_programs})
  configure_file(${CMAKE_SOURCE_DIR}/data/man/${program}.6.in ${man_dir}/${program}.6 @ONLY)
  list(APPEND compressed_docs ${man_dir}/${program}.6)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog ${man_dir}/changelog COPYONLY)
list(APPEND compressed_docs ${man_dir}/changelog)
set(compressed_outputs "")
foreach(doc ${compressed_docs})
  add_custom_command(OUTPUT ${doc}.gz
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$1.gz\"" sh ${doc}
    DEPENDS ${doc}
    VERBATIM)
  list(APPEND compressed_outputs ${doc}.gz)
endforeach()
add_custom_target(nemotas_docs ALL DEPENDS ${compressed_outputs})

# Everything the rules below install, in one target: the play and package
# commands build it, so that `cmake --install` finds every file.
add_custom_target(nemotas_installable)
add_dependencies(nemotas_installable nemotas-headless nemotas_data nemotas_docs)
if(TARGET nemotas)
  add_dependencies(nemotas_installable nemotas)
endif()
if(TARGET nemotas-solve)
  add_dependencies(nemotas_installable nemotas-solve)
endif()

foreach(program nemotas nemotas-headless nemotas-solve)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${program_dir})
    install(FILES ${man_dir}/${program}.6.gz DESTINATION share/man/man6)
  endif()
endforeach()
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/launch.sh DESTINATION ${program_dir} RENAME nemotas-launch)
install(FILES ${man_dir}/nemotas-launch.6.gz DESTINATION share/man/man6)
install(DIRECTORY ${NEMOTAS_DATA_DIR}/ DESTINATION share/games/nemotas
  FILES_MATCHING PATTERN "ZUBA.CHR" PATTERN "ZUBA*.STG")
install(FILES ${CMAKE_SOURCE_DIR}/data/nemotas.desktop DESTINATION share/applications)
foreach(size 48 96 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/nemotas-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME nemotas.png)
endforeach()
set(metainfo ${CMAKE_BINARY_DIR}/${NEMOTAS_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/nemotas.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION share/metainfo)
# The copyright file: the licence's text is LICENSE's, written as Debian's
# format wants it (each line after one blank, an empty line as " .").
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" expat_start)
if(expat_start LESS 0)
  message(FATAL_ERROR "LICENSE holds no MIT permission notice")
endif()
string(SUBSTRING "${licence}" ${expat_start} -1 expat)
string(STRIP "${expat}" expat)
string(REPLACE "\n\n" "\n.\n" expat "${expat}")
string(REPLACE "\n" "\n " NEMOTAS_EXPAT_TEXT " ${expat}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
configure_file(${CMAKE_SOURCE_DIR}/data/debian/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${man_dir}/changelog.gz DESTINATION share/doc/nemotas)

include(${CMAKE_SOURCE_DIR}/tools/package.cmake)

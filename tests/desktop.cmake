# The desktop game's window on a virtual X display (tests/desktop/window_test.sh):
# only with the SDL2 host built and Xvfb, xdotool, xprop and ImageMagick there.
if(WIN32)
  return()
endif()
if(NOT TARGET nemotas)
  message(STATUS "Desktop window test off: this build has no desktop game (NEMOTAS_DESKTOP=OFF)")
  return()
endif()
if(NEMOTAS_SANITIZE)
  message(STATUS "Desktop window test off: the sanitized build runs no SDL2 window (the normal build runs it)")
  return()
endif()
# The programs' --version and --help, and the message of a display that is not there.
add_test(NAME program_messages
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/messages_test.sh ${PROJECT_VERSION} $<TARGET_FILE:nemotas>
          $<TARGET_FILE:nemotas-headless> $<TARGET_FILE:nemotas-solve> $<TARGET_FILE:nemotas-design>
          $<TARGET_FILE:nemotas-stagec>)
find_program(NEMOTAS_XVFB Xvfb)
find_program(NEMOTAS_XDOTOOL xdotool)
find_program(NEMOTAS_XPROP xprop)
find_program(NEMOTAS_IMPORT import)
if(NOT NEMOTAS_XVFB OR NOT NEMOTAS_XDOTOOL OR NOT NEMOTAS_XPROP OR NOT NEMOTAS_IMPORT)
  message(STATUS "Desktop window test off: it needs Xvfb, xdotool, xprop and ImageMagick's import")
  return()
endif()
add_test(NAME desktop_window
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/desktop/window_test.sh $<TARGET_FILE:nemotas>
          $<TARGET_FILE:nemotas-headless> ${NEMOTAS_DATA_DIR})
set_tests_properties(desktop_window PROPERTIES TIMEOUT 300)

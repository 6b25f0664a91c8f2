# The README's commands that run programs of the build tree.
if(NOT TARGET nemotas-solve)
  message(STATUS "README commands test off: this build has no nemotas-solve")
else()
  add_test(NAME readme_commands
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/readme/commands_test.sh ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR})
endif()

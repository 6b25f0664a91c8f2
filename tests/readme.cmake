# The README's commands that run programs of the build tree.
if(TARGET nemotas-solve)
  add_test(NAME readme_commands
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/readme/commands_test.sh ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR})
endif()

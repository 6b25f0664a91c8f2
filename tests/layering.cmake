# The layers hold each other apart (tests/layering/check.sh), probed with the
# include directories each layer's library really compiles with.
set(layer_args)
foreach(layer rules platform screen files flow)
  list(APPEND layer_args "${layer}=$<JOIN:$<TARGET_PROPERTY:nemotas_${layer},INCLUDE_DIRECTORIES>,:>")
endforeach()
add_test(NAME layering COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/layering/check.sh ${CMAKE_CXX_COMPILER} ${layer_args})

# The layers hold each other apart (tests/layering/check.sh), probed with the
# include directories each layer's library really compiles with, and every
# source's includes read.
set(layer_args)
foreach(layer rules platform formats screen files flow solver)
  list(APPEND layer_args "${layer}=$<JOIN:$<TARGET_PROPERTY:nemotas_${layer},INCLUDE_DIRECTORIES>,:>")
endforeach()
list(APPEND layer_args "hosts=$<JOIN:$<TARGET_PROPERTY:nemotas_host_headless,INCLUDE_DIRECTORIES>,:>")
add_test(NAME layering COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/layering/check.sh ${CMAKE_CXX_COMPILER}
  ${CMAKE_SOURCE_DIR} ${layer_args})

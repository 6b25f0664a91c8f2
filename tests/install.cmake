# The installation: into a scratch prefix, then the installed game started.
set(install_desktop OFF)
if(TARGET nemotas)
  set(install_desktop ON)
endif()
set(install_solver OFF)
if(TARGET nemotas-solve)
  set(install_solver ON)
endif()
add_test(NAME install_into_prefix
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/install_test.sh ${CMAKE_BINARY_DIR} ${install_desktop} ${install_solver})

# The stage data, the solver and the stage compiler: one GoogleTest program.
file(GLOB stage_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/stages/*.cpp)
add_executable(nemotas_stage_tests ${stage_test_sources})
target_link_libraries(nemotas_stage_tests PRIVATE
  nemotas_solver nemotas_stage_source nemotas_platform GTest::gtest GTest::gtest_main)
target_compile_definitions(nemotas_stage_tests PRIVATE
  NEMOTAS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  NEMOTAS_DATA_DIR="${NEMOTAS_DATA_DIR}"
  NEMOTAS_STAGEC="$<TARGET_FILE:nemotas-stagec>"
  NEMOTAS_SOLVE="$<TARGET_FILE:nemotas-solve>"
  NEMOTAS_HEADLESS="$<TARGET_FILE:nemotas-headless>")
target_include_directories(nemotas_stage_tests PRIVATE ${CMAKE_SOURCE_DIR})
# The tests read the data files of the build, run the compiler and the solver,
# and play the game, the solver's hints too.
add_dependencies(nemotas_stage_tests nemotas_data nemotas-stagec nemotas-solve nemotas-headless)
include(CheckIPOSupported)
check_ipo_supported(RESULT stage_tests_ipo LANGUAGES CXX)
if(stage_tests_ipo)
  set_property(TARGET nemotas_stage_tests PROPERTY INTERPROCEDURAL_OPTIMIZATION TRUE)
endif()
nemotas_discover_tests(nemotas_stage_tests)

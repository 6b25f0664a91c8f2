# The animated-picture tool: frames written by the game's own PNG writer, put
# together by nemotas-apng, read back by the test's own decoder.
add_executable(nemotas_apng_tests ${CMAKE_CURRENT_LIST_DIR}/apng/apng_test.cpp)
target_link_libraries(nemotas_apng_tests PRIVATE nemotas_platform ZLIB::ZLIB GTest::gtest GTest::gtest_main)
target_include_directories(nemotas_apng_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(nemotas_apng_tests PRIVATE NEMOTAS_APNG="$<TARGET_FILE:nemotas-apng>")
add_dependencies(nemotas_apng_tests nemotas-apng)
nemotas_discover_tests(nemotas_apng_tests)

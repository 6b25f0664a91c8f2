# The sprite compiler's conversion code is tested inside the unit test program.
target_sources(nemotas_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/sprites/spriteart.cpp)

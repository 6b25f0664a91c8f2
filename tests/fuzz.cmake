# Fuzz targets of tests/fuzz/, one per reader of outside data. With
# NEMOTAS_FUZZ (clang) each is a libFuzzer program nemotas-fuzz-<name> (run by
# tools/fuzz.sh); in every build each is also a plain program
# nemotas-replay-<name> that runs its committed corpus as a CTest test.
set(fuzz_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
set(fuzz_names item_reader stage_file score_file sprites procedure key_script board_code)

# The board checks over the rules alone, and the game for the targets that run it.
add_library(nemotas_fuzz_checks OBJECT ${fuzz_dir}/fuzz_checks.cpp)
target_link_libraries(nemotas_fuzz_checks PUBLIC nemotas_rules)
target_include_directories(nemotas_fuzz_checks PUBLIC ${CMAKE_SOURCE_DIR})
add_library(nemotas_fuzz_game OBJECT ${fuzz_dir}/fuzz_game.cpp)
target_link_libraries(nemotas_fuzz_game PUBLIC nemotas_flow)
target_include_directories(nemotas_fuzz_game PUBLIC ${CMAKE_SOURCE_DIR})

# The runner's main, renamed, so that the key-script target plays whole games
# in its own process.
add_library(nemotas_fuzz_runner OBJECT ${CMAKE_SOURCE_DIR}/flow/main.cpp)
target_compile_definitions(nemotas_fuzz_runner PRIVATE main=nemotasMain)
target_link_libraries(nemotas_fuzz_runner PUBLIC nemotas_flow nemotas_host_headless)

if(NEMOTAS_FUZZ)
  add_custom_target(nemotas_fuzz_targets)
endif()
foreach(name ${fuzz_names})
  set(extra $<TARGET_OBJECTS:nemotas_fuzz_checks> $<TARGET_OBJECTS:nemotas_fuzz_game>)
  if(name STREQUAL "key_script")
    list(APPEND extra $<TARGET_OBJECTS:nemotas_fuzz_runner>)
  endif()
  add_executable(nemotas-replay-${name} ${fuzz_dir}/fuzz_${name}.cpp ${fuzz_dir}/replay_main.cpp ${extra})
  target_link_libraries(nemotas-replay-${name} PRIVATE nemotas_flow nemotas_host_headless)
  target_include_directories(nemotas-replay-${name} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME fuzz_corpus_${name} COMMAND nemotas-replay-${name} ${fuzz_dir}/corpus/${name})
  if(NEMOTAS_FUZZ)
    add_executable(nemotas-fuzz-${name} ${fuzz_dir}/fuzz_${name}.cpp ${extra})
    target_link_libraries(nemotas-fuzz-${name} PRIVATE nemotas_flow nemotas_host_headless)
    target_include_directories(nemotas-fuzz-${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_options(nemotas-fuzz-${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(nemotas_fuzz_targets nemotas-fuzz-${name})
  endif()
endforeach()

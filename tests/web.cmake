# The game in a web browser, tested in headless Chromium against the headless
# runner: only where Emscripten, Chromium and node are found and the test's
# npm packages are installed (tools/install-deps.sh --test does all of it). The
# first test builds the page with tools/web/build.sh into web/ of this build.
# The browser runs no sanitized code: the normal build's run of these tests is the one.
if(NEMOTAS_SANITIZE)
  message(STATUS "Browser tests off: the browser runs no sanitized code (the normal build runs them)")
  return()
endif()
find_program(NEMOTAS_EMCMAKE emcmake)
find_program(NEMOTAS_CHROMIUM NAMES chromium chromium-browser)
find_program(NEMOTAS_NODE node)
set(web_tests_dir ${CMAKE_SOURCE_DIR}/tests/web)
set(node_major 0)
if(NEMOTAS_NODE)
  execute_process(COMMAND ${NEMOTAS_NODE} -p "process.versions.node.split('.')[0]"
                  OUTPUT_VARIABLE node_major OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT NEMOTAS_EMCMAKE OR NOT NEMOTAS_CHROMIUM OR node_major LESS 20
   OR NOT EXISTS ${web_tests_dir}/node_modules/playwright-core/package.json)
  message(STATUS "Browser tests off: they need emcmake, chromium, node 20 or later and `npm ci` "
                 "in tests/web (tools/install-deps.sh --test installs them)")
  return()
endif()
set(web_build ${CMAKE_BINARY_DIR}/web)
add_test(NAME web_build COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web/build.sh ${CMAKE_BINARY_DIR} ${web_build})
set_tests_properties(web_build PROPERTIES FIXTURES_SETUP nemotas_web TIMEOUT 1200)

file(GLOB web_test_files CONFIGURE_DEPENDS ${web_tests_dir}/*.test.js)
foreach(file ${web_test_files})
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME web_${name} COMMAND ${NEMOTAS_NODE} --test ${file} WORKING_DIRECTORY ${web_tests_dir})
  set_tests_properties(web_${name} PROPERTIES
    FIXTURES_REQUIRED nemotas_web
    TIMEOUT 600
    ENVIRONMENT "NEMOTAS_SITE=${web_build}/site;NEMOTAS_HEADLESS=$<TARGET_FILE:nemotas-headless>;NEMOTAS_SOLVE=$<TARGET_FILE:nemotas-solve>;NEMOTAS_DATA_DIR=${NEMOTAS_DATA_DIR};NEMOTAS_CHROMIUM=${NEMOTAS_CHROMIUM}")
endforeach()

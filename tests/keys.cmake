# Every document's key lists agree with the key table (tools/keys/keys_main.cpp).
if(TARGET nemotas-keys)
  add_test(NAME key_lists COMMAND nemotas-keys --check ${CMAKE_SOURCE_DIR})
endif()

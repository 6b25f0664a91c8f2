# The golden corpus: recorded runs of the headless game that every change must
# reproduce byte for byte (tests/golden/check.sh).
add_test(NAME golden_corpus
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/golden/check.sh $<TARGET_FILE:nemotas-headless> ${NEMOTAS_DATA_DIR})

alignora_fuzzer(fuzz_gauge_decode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_gauge_decode.cpp
  DEPENDS alignora_gauge)

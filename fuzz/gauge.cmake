alignora_fuzzer(fuzz_gauge_decode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_gauge_decode.cpp
  DEPENDS alignora_gauge)
# Shares the one-frame-at-a-time reference decoder with the codec's tests.
target_include_directories(fuzz_gauge_decode PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/gauge)

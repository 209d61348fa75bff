alignora_bench(alignora_gauge_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GaugeDecodeBench.cpp
  DEPENDS alignora_gauge)

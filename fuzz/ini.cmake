alignora_fuzzer(fuzz_ini_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ini_file.cpp
  DEPENDS alignora_systems)

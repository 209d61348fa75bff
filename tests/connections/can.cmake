# The CAN adapter link, its serial port and the port list, against the
# simulated adapter on a pseudo-terminal.
alignora_test(alignora_can_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CanSerialLinkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CanConnTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SerEnumTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CanSimulatorTest.cpp
  DEPENDS alignora_connections alignora_test_support alignora_test_support_can alignora_test_support_gauge)

# The Bluetooth LE and classic Bluetooth links against the simulated kit and
# socket, and the Qt backends on a machine without a radio.
alignora_test(alignora_bt_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BTAddressTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BTLEGattTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BTLELinkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BTCLLinkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BTQtBackendTest.cpp
  DEPENDS alignora_connections alignora_test_support alignora_test_support_bluetooth alignora_test_support_gauge)

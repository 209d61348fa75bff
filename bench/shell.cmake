# The main window's display tick with four streaming gauges and every view
# bound; needs the simulated adapter and the shell's test doubles.
if(TARGET alignora_test_support_can AND TARGET alignora_test_support_shell)
  alignora_bench(alignora_shell_bench GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShellTickBench.cpp
    DEPENDS alignora_test_support_shell alignora_test_support_can)
endif()

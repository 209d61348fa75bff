# One refresh of an overview panel into its back buffer; the panel is fed by
# the overview tests' gauge system.
if(TARGET alignora_test_support_overview)
  alignora_bench(alignora_overview_bench GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/OverviewPaintBench.cpp
    DEPENDS alignora_test_support_overview)
endif()

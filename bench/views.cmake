# One refresh of the caster and of the status panel, fed by the overview
# tests' gauge system.
if(TARGET alignora_test_support_overview AND TARGET alignora_views)
  alignora_bench(alignora_views_bench GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewsRefreshBench.cpp
    DEPENDS alignora_views alignora_test_support_overview)
endif()

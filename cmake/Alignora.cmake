# Helpers shared by every folder's CMakeLists.txt.

# The folders of src/ in the order of their dependencies. Each is added when it
# holds a CMakeLists.txt, so a folder joins the build with its first code.
set(ALIGNORA_FOLDERS
  platform gauge connections systems resources overview commands views
  dialogs/setup dialogs/calibration firmware shell)

# alignora_library(<name> SOURCES ... DEPENDS ...)
# One static library per source folder, named alignora_<name>; the folder's
# parent (src/) is the include root, so code includes "gauge/WheelGaugeClass.h".
function(alignora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(alignora_${name} STATIC ${ARG_SOURCES})
  target_include_directories(alignora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(alignora_${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# alignora_test(<name> SOURCES ... DEPENDS ... [GUI])
# One GoogleTest executable; GUI tests get a QApplication, the others a
# QCoreApplication (the test main picks the offscreen platform).
function(alignora_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE alignora_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE alignora_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

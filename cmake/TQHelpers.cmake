# Helpers shared by every module's CMakeLists.txt.

# Precompiled Qt headers: each Qt target compiles them once, which saves most
# of the time the Qt headers would otherwise cost in every source file. The
# list holds what most of our windows include; the umbrella headers would
# make a header far larger to build and load than they save.
set(TQ_QT_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QTimer>
  <QtGui/QPainter>
  <QtWidgets/QApplication> <QtWidgets/QLabel> <QtWidgets/QWidget>)
function(tq_qt_pch target)
  target_precompile_headers(${target} PRIVATE ${TQ_QT_PCH_HEADERS} <string> <vector>)
endfunction()

# tq_add_test(<name> SOURCES ... LIBS ... [QT])
# One GoogleTest program per module; every test case becomes its own CTest
# test so `ctest -j` spreads them over the cores. Window tests run under the
# offscreen platform.
# Test code itself compiles without optimisation: it runs for moments, and
# -O0 builds the large test files in a good deal less time. The code under
# test keeps the build's optimisation. In the sanitizer build (TQ_SANITIZE)
# a program listed in TQ_SANITIZE_SKIPPED_TESTS is left out of the build and
# of the tests.
function(tq_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tqplatformtesting GTest::gtest GTest::gmock)
  # GoogleTest's header costs every test file a few seconds; precompile it.
  if(ARG_QT)
    # A main that makes the QApplication windows need.
    target_link_libraries(${name} PRIVATE tqqttestmain)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> ${TQ_QT_PCH_HEADERS} <string> <vector>)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector>)
  endif()
  if(TQ_SANITIZE AND name IN_LIST TQ_SANITIZE_SKIPPED_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TQT_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config;TQT_HOME=${CMAKE_BINARY_DIR}/test-home" TIMEOUT 300)
endfunction()

# tq_add_benchmark(<name> SOURCES ... LIBS ...)
# Built by default so they keep compiling; run only by scripts/bench.
function(tq_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

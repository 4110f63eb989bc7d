# Helpers shared by every module's CMakeLists.txt.

set(TQ_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Unity builds (TQ_UNITY, on by default): each target compiles its sources
# in batches of eight, one compiler run per batch, so the standard, Qt and
# GoogleTest headers are read once per batch rather than once per file;
# that is most of a clean build's time, and CI builds everything twice (the
# second time with the sanitizers). Names at file scope, anonymous
# namespaces and `using namespace` included, are shared within a batch: a
# source whose names clash with another's is kept out of the batches in
# cmake/TQUnity.cmake, and so is a whole target whose sources clash often.
#
# Precompiled Qt headers, which save most of the time the Qt headers would
# otherwise cost in every source file or batch. The list holds what most of
# our windows include; the umbrella headers would make a header far larger
# to build and load than they save. The Qt libraries compile with the same
# flags, so one precompiled header, made by tqqtpch (platform/qt), serves
# them all: each is about 150 MB and a dozen CPU-seconds to make, and CI
# makes them in two builds. A target compiled with other code-generation
# flags (hidden visibility) makes its own: tq_qt_pch(<target> OWN). (Should
# a sharing target's flags ever differ, GCC warns and reads the headers.)
set(TQ_QT_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QTimer>
  <QtGui/QPainter>
  <QtWidgets/QApplication> <QtWidgets/QLabel> <QtWidgets/QWidget>)
function(tq_qt_pch target)
  if(ARGV1 STREQUAL "OWN" OR target STREQUAL "tqqtpch")
    target_precompile_headers(${target} PRIVATE ${TQ_QT_PCH_HEADERS} <string> <vector>)
  else()
    target_precompile_headers(${target} REUSE_FROM tqqtpch)
  endif()
endfunction()

# tq_add_test(<name> SOURCES ... LIBS ... [QT])
# One GoogleTest program per module. Run by hand, ctest makes every test
# case its own CTest test (`ctest -R <case>` picks one), each a process of
# its own. scripts/test sets TQT_TEST_BATCHES to a number N instead: each
# program then runs as N CTest tests, GoogleTest's shards, so the whole
# suite starts a few hundred processes rather than thousands; starting a
# process (the Qt platform, the fonts, the sanitizer runtime) cost more
# than most tests themselves. A failing batch's output names the failing
# cases. Window tests run under the offscreen platform.
# Test code itself compiles without optimisation: it runs for moments, and
# -O0 builds the large test files in a good deal less time. The code under
# test keeps the build's optimisation. In the sanitizer build (TQ_SANITIZE)
# only the programs listed in TQ_SANITIZE_TESTS are built and run.
set(TQ_TESTS_LINKING_QT tqdemodata_tests fuzz_replay_tests)
function(tq_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tqplatformtesting GTest::gtest GTest::gmock)
  # GoogleTest's header costs every test file a few seconds; precompile it.
  # Every test program compiles with the same flags, so one precompiled
  # header of each kind, made by the platform layer's test program, serves
  # them all: each is 85-170 MB and a dozen CPU-seconds to make. (Should a
  # program's flags ever differ, GCC warns and reads the headers instead.)
  if(ARG_QT)
    # A main that makes the QApplication windows need (with Qt's test
    # library, whose clicks and keys go through a window as a user's do).
    target_link_libraries(${name} PRIVATE tqqttestmain)
    set(pch_owner tqplatformqt_tests)
    set(pch_headers <gtest/gtest.h> ${TQ_QT_PCH_HEADERS} <string> <vector>)
  else()
    # A main that takes the environment's locale, as a program does.
    target_link_libraries(${name} PRIVATE tqtestmain)
    set(pch_owner tqplatform_tests)
    set(pch_headers <gtest/gtest.h> <string> <vector>)
  endif()
  # The non-window programs that still link Qt compile position-independent
  # as Qt asks, unlike the header's owner, so they make their own.
  if(name STREQUAL pch_owner OR name IN_LIST TQ_TESTS_LINKING_QT)
    target_precompile_headers(${name} PRIVATE ${pch_headers})
  else()
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  endif()
  if(TQ_SANITIZE)
    if(NOT name IN_LIST TQ_SANITIZE_TESTS)
      return()
    endif()
    add_dependencies(tq_sanitized_tests ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # gtest_discover_tests hands its PROPERTIES on as one flat list, which
  # splits a list-valued ENVIRONMENT after its first entry; a test include
  # of our own, read after the discovered tests, sets the whole list on each.
  # A test sees one machine whatever it runs on: no display (the offscreen
  # platform's fixed screen), one time zone and one locale (C.UTF-8, or the
  # desktop language scripts/test --locales names: the tests include file
  # sets the locale variables); the fonts are pinned by the test main.
  set(environment
    QT_QPA_PLATFORM=offscreen
    TZ=UTC
    TQT_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config
    TQT_HOME=${CMAKE_BINARY_DIR}/test-home)
  # The window tests (the programs that draw with Qt) carry the label
  # "window": scripts/test --other-fonts runs them again under another font
  # configuration. The programs that read and write the numbers of files,
  # settings and scans (TQ_LOCALE_TESTS) carry "locale": scripts/test
  # --locales runs them again under a German and a Turkish desktop.
  set(labels "")
  if(ARG_QT)
    list(APPEND labels window)
  endif()
  if(name IN_LIST TQ_LOCALE_TESTS)
    list(APPEND labels locale)
  endif()
  # ctest reads this in place of gtest_discover_tests' own include file,
  # which it includes when the cases run one by one.
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK includes per_case_include)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_include.cmake)
  configure_file(${TQ_CMAKE_DIR}/TQTests.cmake.in ${tests_file}.in @ONLY)
  file(GENERATE OUTPUT ${tests_file} INPUT ${tests_file}.in)
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${includes} ${tests_file})
endfunction()

# tq_room_order(<name> PREFIX <include prefix> ROOMS <room> ...)
# A module whose sources lie in rooms, src/<room>/ and its public headers in
# include/<prefix>/<room>/, each room built on its own and the rooms listed
# before it: the CTest test <name> (cmake/TQRooms.cmake, a moment's reading
# of the includes) fails, naming file, line and include, when a room
# includes a later room's header or a file lies in no room.
function(tq_room_order name)
  cmake_parse_arguments(ARG "" "PREFIX" "ROOMS" ${ARGN})
  if(TQ_SANITIZE)
    return()
  endif()
  list(JOIN ARG_ROOMS "," rooms)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${CMAKE_CURRENT_SOURCE_DIR} -DPREFIX=${ARG_PREFIX} -DROOMS=${rooms}
            -P ${TQ_CMAKE_DIR}/TQRooms.cmake)
endfunction()

# tq_add_benchmark(<name> SOURCES ... LIBS ...)
# Built by default so they keep compiling; run only by scripts/bench.
function(tq_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

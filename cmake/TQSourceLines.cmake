# tq_source_lines(<file> <out>): the lines of a C++ source or header as a
# CMake list, one entry a line, for the checks that read the sources
# (TQRooms.cmake, TQLocaleFree.cmake). What a CMake list reads specially,
# and the ends of string literals, are put out of the way first: an escaped
# backslash becomes "<bb>", an escaped quote "<bq>", any other backslash
# "<b>", a quote between apostrophes "'<q>'", brackets "<lb>" and "<rb>",
# a semicolon "<sc>".
#
# tq_source_faults(<faults> <what>): a check's end. Each fault of the list
# is named on a line of its own and the check fails with "<count> <what>";
# with no fault it returns.

function(tq_source_lines file out)
  file(READ "${file}" content)
  string(REPLACE "\\\\" "<bb>" content "${content}")
  string(REPLACE "\\\"" "<bq>" content "${content}")
  string(REPLACE "\\" "<b>" content "${content}")
  string(REPLACE "'\"'" "'<q>'" content "${content}")
  string(REPLACE "[" "<lb>" content "${content}")
  string(REPLACE "]" "<rb>" content "${content}")
  string(REPLACE ";" "<sc>" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(tq_source_faults faults what)
  if(faults)
    list(LENGTH faults count)
    foreach(fault IN LISTS faults)
      message(NOTICE "${fault}")
    endforeach()
    message(FATAL_ERROR "${count} ${what}")
  endif()
endfunction()

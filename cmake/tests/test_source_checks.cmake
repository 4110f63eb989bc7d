# The checks that read the sources, run on small trees made here: run as
#   cmake -DCHECK=locale-free|rooms -DSCRATCH=<folder> -P test_source_checks.cmake
# Each check first reads a tree holding only what it must let stand (calls
# in comments and texts, a precision of .0, an include of an earlier room),
# which passes, and then the same tree with one planted fault per rule: one
# call of every name the locale-free check forbids, in a printf of every
# family member and with every conversion that writes a decimal point, and
# each way an include or a file breaks the rooms. Every fault must be named
# by its file, line and call or include, and nothing else, so a name lost
# from a check's list fails here. SCRATCH is emptied first.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../TQSourceLines.cmake)

foreach(variable CHECK SCRATCH)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "test_source_checks.cmake needs -D${variable}=...")
  endif()
endforeach()
set(checks_dir ${CMAKE_CURRENT_LIST_DIR}/..)
file(REMOVE_RECURSE "${SCRATCH}")

set(test_faults "")

# plant(<tree> <file> <line>): appends a line to a file of the tree.
function(plant tree file line)
  file(APPEND "${tree}/${file}" "${line}\n")
endfunction()

# plant_fault(<tree> <file> <line> <named>...): appends a line the check must
# report, and notes "<file>:<line number>: <named>" as the start of each
# report it must give for that line.
function(plant_fault tree file line)
  set(number 1)
  if(EXISTS "${tree}/${file}")
    file(READ "${tree}/${file}" before)
    string(REGEX MATCHALL "\n" ends "${before}")
    list(LENGTH ends number)
    math(EXPR number "${number} + 1")
  endif()
  plant("${tree}" "${file}" "${line}")
  foreach(named IN LISTS ARGN)
    list(APPEND planted "${file}:${number}: ${named}")
  endforeach()
  set(planted "${planted}" PARENT_SCOPE)
endfunction()

# run_check(<script> <passes> <planted> <args>...): runs a check and notes in
# test_faults each way it strays from what is expected: passing (or failing
# with exactly the planted faults, each named on a line of its own).
function(run_check script passes planted)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} -P ${checks_dir}/${script}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(found "")
  if(passes)
    if(NOT result EQUAL 0)
      list(APPEND found "${script} fails a tree without a fault:\n${output}")
    endif()
  else()
    if(result EQUAL 0)
      list(APPEND found "${script} passes a tree with planted faults")
    endif()
    foreach(named IN LISTS planted)
      string(FIND "\n${output}" "\n${named}" at)
      if(at EQUAL -1)
        list(APPEND found "${script} does not name ${named}")
      endif()
    endforeach()
    list(LENGTH planted count)
    if(NOT output MATCHES "\\(message\\):\n  ${count} ")
      list(APPEND found "${script} does not name ${count} faults, and only those:\n${output}")
    endif()
  endif()
  set(test_faults ${test_faults} ${found} PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "locale-free")
  set(tree "${SCRATCH}/tree")
  # What the check must let stand.
  plant(${tree} app/clean.cpp "// strtod(text, nullptr) would read a decimal comma")
  plant(${tree} app/clean.cpp "/* atof(text) */ int kept = 0;")
  plant(${tree} app/clean.cpp "/* sscanf(line,")
  plant(${tree} app/clean.cpp "   \"%f\", &value) */")
  plant(${tree} app/clean.cpp "const char* shown = \"toupper(c)\";")
  plant(${tree} app/clean.cpp "c = text.toupper(c) + Text::tolower(c) + item->towupper(c);")
  plant(${tree} app/clean.cpp "x = my_strtod(text) + strtod_l(text, nullptr, cLocale);")
  plant(${tree} app/clean.cpp "std::printf(\"%.0f %d %s %%f %5.0e\", x, n, s, y);")
  plant(${tree} app/clean.cpp "const char* later = \"%f\";")
  plant(${tree} app/clean.cpp "const QString text = QString(\"%1 %f\").arg(n);")
  plant(${tree} bench/reference.cpp "double x = strtod(text, nullptr);")
  plant(${tree} platform/core/tests/test_numeric.cpp "std::snprintf(b, n, \"%.*f %.*g\", p, x, p, y);")
  run_check(TQLocaleFree.cmake TRUE "" -DROOT=${tree})

  set(planted "")
  # Every name of the lists, spread over every folder the check reads.
  plant_fault(${tree} platform/p.cpp "double x = strtod(text, nullptr);" strtod)
  plant_fault(${tree} platform/p.cpp "float f = strtof(text, &end);" strtof)
  plant_fault(${tree} platform/p.cpp "long double l = strtold (text, nullptr);" strtold)
  plant_fault(${tree} platform/p.cpp "x = atof(text);" atof)
  plant_fault(${tree} platform/p.cpp "std::vasprintf(&out, \"%.*f\", list);" "%.*f")
  plant_fault(${tree} libs/l.h "inline double d = std::stod(text);" stod)
  plant_fault(${tree} libs/l.h "inline float f = std::stof(text);" stof)
  plant_fault(${tree} libs/l.h "inline long double l = std::stold(text);" stold)
  plant_fault(${tree} libs/l.h "printf(\"%f\", x);" "%f")
  plant_fault(${tree} components/c.cpp "sscanf(line, \"%d\", &n);" sscanf)
  plant_fault(${tree} components/c.cpp "fscanf(file, \"%d\", &n);" fscanf)
  plant_fault(${tree} components/c.cpp "scanf(\"%d\", &n);" scanf)
  plant_fault(${tree} components/c.cpp "fprintf(stderr, \"%F\", x);" "%F")
  plant_fault(${tree} outside/o.cpp "vsscanf(line, format, list);" vsscanf)
  plant_fault(${tree} outside/o.cpp "vfscanf(file, format, list);" vfscanf)
  plant_fault(${tree} outside/o.cpp "vscanf(format, list);" vscanf)
  plant_fault(${tree} outside/o.cpp "std::sprintf(buffer, \"%e\", x);" "%e")
  plant_fault(${tree} app/window/a.cpp "c = toupper(c);" toupper)
  plant_fault(${tree} app/window/a.cpp "c = ::tolower(c);" tolower)
  plant_fault(${tree} app/window/a.cpp "w = std::towupper(w);" towupper)
  plant_fault(${tree} app/window/a.cpp "w = towlower(w);" towlower)
  plant_fault(${tree} app/window/a.cpp "snprintf(b, n, \"%8.3E\", x);" "%8.3E")
  plant_fault(${tree} datamanager/d.cpp "dprintf(fd, \"%g\", x);" "%g")
  plant_fault(${tree} datamanager/d.cpp "asprintf(&out, \"%Lg and %G\", x, y);" "%Lg" "%G")
  plant_fault(${tree} datamanager/d.cpp "vprintf(\"%a\", list);" "%a")
  plant_fault(${tree} tools/t.cpp "vfprintf(file, \"%A\", list);" "%A")
  plant_fault(${tree} tools/t.cpp "vsprintf(buffer, \"%lf\", list);" "%lf")
  plant_fault(${tree} tools/t.cpp "vsnprintf(b, n, \"%-+ 12.4e\", list);" "%-+ 12.4e")
  plant_fault(${tree} fuzz/f.cpp "vdprintf(fd, \"%#.0f\", list);" "%#.0f")
  # A format on a line of its own after its call's name.
  plant(${tree} fuzz/f.cpp "std::snprintf(buffer, sizeof buffer,")
  plant_fault(${tree} fuzz/f.cpp "              \"%.3f\", value);" "%.3f")
  # An allowed call is allowed in its own file only.
  plant_fault(${tree} platform/core/tests/test_other.cpp "std::snprintf(b, n, \"%.*g\", p, x);" "%.*g")
  run_check(TQLocaleFree.cmake FALSE "${planted}" -DROOT=${tree})

elseif(CHECK STREQUAL "rooms")
  set(tree "${SCRATCH}/module")
  set(rooms -DMODULE=${tree} -DPREFIX=mod -DROOMS=settings,geometry,window)
  # Each room includes its own and earlier rooms' headers, by the prefix
  # or by a quoted name beside it; tests and other prefixes are no room's.
  plant(${tree} include/mod/settings/Settings.h "#include <vector>")
  plant(${tree} src/settings/Local.h "#include <mod/settings/Settings.h>")
  plant(${tree} src/settings/Settings.cpp "#include \"Local.h\"")
  plant(${tree} src/settings/Settings.cpp "// #include <mod/window/Window.h>")
  plant(${tree} include/mod/geometry/Geometry.h "#include <mod/settings/Settings.h>")
  plant(${tree} src/geometry/Geometry.cpp "#include <mod/geometry/Geometry.h>")
  plant(${tree} src/geometry/Geometry.cpp "#include \"../settings/Local.h\"")
  plant(${tree} src/geometry/Geometry.cpp "#include <other/window/Window.h>")
  plant(${tree} include/mod/window/Window.h "#include \"mod/geometry/Geometry.h\"")
  plant(${tree} src/window/Window.cpp "#  include <mod/window/Window.h>")
  plant(${tree} src/window/Window.cpp "#include \"../geometry/Geometry.cpp\"")
  plant(${tree} tests/test_window.cpp "#include <mod/nowhere/Missing.h>")
  plant(${tree} tests/test_window.cpp "#include \"../src/window/Window.cpp\"")
  run_check(TQRooms.cmake TRUE "" ${rooms})

  set(planted "")
  set(order "(rooms: settings geometry window)")
  plant_fault(${tree} src/settings/Bad.cpp "#include <mod/window/Window.h>"
              "room settings includes <mod/window/Window.h> of the later room window")
  plant_fault(${tree} src/settings/Bad.cpp "# include \"mod/geometry/Geometry.h\""
              "room settings includes \"mod/geometry/Geometry.h\" of the later room geometry")
  plant_fault(${tree} include/mod/geometry/Bad.h "#include \"../window/Window.h\""
              "room geometry includes \"../window/Window.h\" of the later room window")
  plant_fault(${tree} src/geometry/Bad.cpp "#include <mod/nowhere/Missing.h>"
              "#include <mod/nowhere/Missing.h> names no room ${order}")
  plant_fault(${tree} src/window/Bad.cpp "#include <mod/Top.h>" "#include <mod/Top.h> names no room ${order}")
  plant(${tree} src/Stray.cpp "#include <vector>")
  plant(${tree} include/mod/nowhere/Lost.h "#include <vector>")
  list(APPEND planted "src/Stray.cpp: lies in no room ${order}" "include/mod/nowhere/Lost.h: lies in no room ${order}")
  run_check(TQRooms.cmake FALSE "${planted}" ${rooms})

else()
  message(FATAL_ERROR "test_source_checks.cmake: CHECK is locale-free or rooms, not \"${CHECK}\"")
endif()

tq_source_faults("${test_faults}" "way(s) the ${CHECK} check reads its planted tree otherwise than it should")
message(STATUS "The ${CHECK} check names every planted fault, and only those")

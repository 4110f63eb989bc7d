# Keeps the numbers of files, settings, scan steps and messages in the one
# form the suite reads and writes ("." as the decimal point) and codes and
# keys in ASCII case, whatever the desktop's language: run as
#   cmake -DROOT=<source tree> -P TQLocaleFree.cmake
# A program's start puts the C library under the desktop's locale, and then
# these calls read and write a German or French desktop's decimal comma or
# change case by Turkish rules. Every C++ source and header of the code
# folders is read, and each of them is named with its file and line:
# - strtod, strtof, strtold, atof, std::stod, std::stof, std::stold;
# - the scanf family;
# - a printf-family format with a conversion that can write a decimal point
#   (%f, %e, %g, %a and their capitals, unless their precision is .0);
# - toupper, tolower, towupper, towlower.
# What to use instead: platform::text::wholeNumber or leadingNumber to read,
# platform::fixedNumber, significantNumber, formatNumber or generalNumber to
# write (platform/numeric.h), platform::text::upper, lower, upperAscii or
# lowerAscii for case. A place where such a call is right is listed in
# kAllowed below with its reason. std::to_string of a floating-point value
# (printf's "%f") cannot be told from its text here: write those with
# platform::fixedNumber too. bench/ is not read: a benchmark's reference is
# a plain program that must not run the suite's code, and the benchmarks
# keep the C library's numbers in the C form as the programs do
# (qt_bench_main.h).

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/TQSourceLines.cmake)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "TQLocaleFree.cmake needs -DROOT=<source tree>")
endif()
get_filename_component(ROOT "${ROOT}" REALPATH)

set(folders platform libs components outside app datamanager tools fuzz)

# "file|call|reason": a call the check lets stand in that file.
set(kAllowed
  "platform/core/tests/test_numeric.cpp|%.*f|printf under the C locale is what the locale-free writers are held to"
  "platform/core/tests/test_numeric.cpp|%.*g|the same, for the significant digits")

set(number_readers strtod strtof strtold atof stod stof stold)
set(scanners sscanf fscanf scanf vsscanf vfscanf vscanf)
set(case_changers toupper tolower towupper towlower)
string(JOIN "|" calls ${number_readers} ${scanners} ${case_changers})
set(call_pattern "(^|[^A-Za-z0-9_.>:])((std)?::)?(${calls})[ \t]*\\(")
set(printf_pattern
    "(^|[^A-Za-z0-9_.>:])(std::)?(printf|fprintf|sprintf|snprintf|dprintf|asprintf|vprintf|vfprintf|vsprintf|vsnprintf|vdprintf|vasprintf)[ \t]*\\(")
# A conversion that can write a decimal point, and the one form that cannot:
# a precision of .0 without the "#" flag.
set(conversion_pattern "%[-+ #0]*[0-9*]*(\\.[0-9*]*)?(hh|h|ll|l|L|j|z|t)?[fFeEgGaA]")
set(pointless_pattern "^%[-+ 0]*[0-9*]*\\.0(hh|h|ll|l|L|j|z|t)?[fFeEgGaA]$")

function(allowed file what out)
  set(result FALSE)
  foreach(entry IN LISTS kAllowed)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 allowed_file)
    list(GET parts 1 allowed_what)
    if(file STREQUAL allowed_file AND what STREQUAL allowed_what)
      set(result TRUE)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

set(faults "")
set(files "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found LIST_DIRECTORIES false "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  list(APPEND files ${found})
endforeach()
list(SORT files)
foreach(file IN LISTS files)
  file(RELATIVE_PATH shown "${ROOT}" "${file}")
  tq_source_lines("${file}" lines)
  set(number 0)
  set(in_comment FALSE)
  set(in_printf FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX MATCHALL "\"[^\"]*\"" literals "${line}")
    string(REGEX REPLACE "\"[^\"]*\"" "\"\"" code "${line}")
    # Comments say nothing the check reads.
    if(in_comment)
      string(FIND "${code}" "*/" close)
      if(close EQUAL -1)
        continue()
      endif()
      math(EXPR close "${close} + 2")
      string(SUBSTRING "${code}" ${close} -1 code)
      set(in_comment FALSE)
    endif()
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " code "${code}")
    string(REGEX REPLACE "//.*$" "" code "${code}")
    string(FIND "${code}" "/*" open)
    if(NOT open EQUAL -1)
      string(SUBSTRING "${code}" 0 ${open} code)
      set(in_comment TRUE)
    endif()

    string(REGEX MATCHALL "${call_pattern}" matches "${code}")
    set(line_calls "")
    foreach(match IN LISTS matches)
      string(REGEX REPLACE "${call_pattern}" "\\4" call "${match}")
      list(APPEND line_calls "${call}")
    endforeach()
    list(REMOVE_DUPLICATES line_calls)
    foreach(call IN LISTS line_calls)
      allowed("${shown}" "${call}" skip)
      if(skip)
        continue()
      endif()
      if(call IN_LIST number_readers)
        set(why "reads a number in the desktop's form (a German desktop's decimal comma): read it with platform::text::wholeNumber or leadingNumber")
      elseif(call IN_LIST scanners)
        set(why "reads numbers in the desktop's form: read the fields with platform::text::wholeNumber or leadingNumber")
      else()
        set(why "changes case by the desktop's rules (a Turkish desktop leaves \"i\" as it is): use platform::text::upper, lower, upperAscii or lowerAscii")
      endif()
      list(APPEND faults "${shown}:${number}: ${call} ${why}")
    endforeach()

    if(code MATCHES "${printf_pattern}")
      set(in_printf TRUE)
    endif()
    if(in_printf)
      foreach(literal IN LISTS literals)
        string(REPLACE "%%" "" literal "${literal}")
        string(REGEX MATCHALL "${conversion_pattern}" conversions "${literal}")
        list(REMOVE_DUPLICATES conversions)
        foreach(conversion IN LISTS conversions)
          allowed("${shown}" "${conversion}" skip)
          if(skip OR conversion MATCHES "${pointless_pattern}")
            continue()
          endif()
          list(APPEND faults
               "${shown}:${number}: ${conversion} in a printf format writes the desktop's decimal comma: write the number with platform::fixedNumber, significantNumber or formatNumber")
        endforeach()
      endforeach()
      string(FIND "${code}" "<sc>" statement_end)
      if(NOT statement_end EQUAL -1)
        set(in_printf FALSE)
      endif()
    endif()
  endforeach()
endforeach()

tq_source_faults("${faults}" "call(s) read, write or change the case of what the suite keeps by the desktop's language")
list(LENGTH files count)
message(STATUS "The ${count} sources read and write numbers and change case alike under every desktop language")

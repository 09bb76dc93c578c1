# Run with -DTIKO_CMAKE_DIR=<cmake folder> -DWORK_DIR=<own folder>: reads each
# small table below in a CMake of its own (a bad table stops it) and compares
# the row names or the error with what is expected.
cmake_minimum_required(VERSION 3.25)
include(${TIKO_CMAKE_DIR}/Tiko.cmake)

if(DEFINED TABLE)
  tiko_build_rows(${TABLE} X_BUILD names)
  message(STATUS "rows=[${names}]")
  return()
endif()

set(failures "")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# expect_table(<case> <expected output or error text> <table>)
function(expect_table name expected table)
  set(def ${WORK_DIR}/${name}.def)
  file(WRITE ${def} "${table}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DTIKO_CMAKE_DIR=${TIKO_CMAKE_DIR} -DTABLE=${def} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps the lines of an error.
  string(REGEX REPLACE "[ \t\n]+" " " said "${out}${err}")
  string(FIND "${said}" "${expected}" at)
  if(expected MATCHES "^rows=")
    set(want_ok TRUE)
  else()
    set(want_ok FALSE)
  endif()
  if(at LESS 0 OR (want_ok AND NOT rc EQUAL 0) OR (NOT want_ok AND rc EQUAL 0))
    set(failures "${failures}\n${name}: expected \"${expected}\", exit ${rc}:\n${out}${err}" PARENT_SCOPE)
  endif()
endfunction()

# Comments naming the macro, other macros and a row's text holding a ";" or
# the macro itself are no rows; blanks around the name are what C++ allows.
expect_table(rows_in_order "rows=[alpha;beta2;omega1]" [=[
// X_BUILD(name, text) - the form of a row
X_BUILD(alpha, "Sperren; danach X_BUILD(beta, \"x\")", 1)
  X_BUILD (beta2 , "eingerückt", 2)
OTHER_X_BUILD(gamma, "", 3)
X_BUILDER(delta, "", 4)
X_BUILD(omega1, "", 5)
]=])
expect_table(first_row_on_first_line "rows=[first]" "X_BUILD(first, \"\")\n")

# A row CMake would not make an executable for, while C++ keeps it.
expect_table(capital_letter "a row that does not start with X_BUILD(<name>," [=[
X_BUILD(alpha, "")
X_BUILD(Beta, "")
]=])
expect_table(dash_in_name "a row that does not start with X_BUILD(<name>," [=[
X_BUILD(tiko-beta, "")
]=])
expect_table(name_on_next_line "a row that does not start with X_BUILD(<name>," [=[
X_BUILD(
    alpha, "")
]=])
expect_table(name_twice "alpha has two rows" [=[
X_BUILD(alpha, "Sperren")
X_BUILD(alpha, "Standby")
]=])
expect_table(no_rows "no X_BUILD rows" [=[
// X_BUILD(name, text)
]=])

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every table read as expected")

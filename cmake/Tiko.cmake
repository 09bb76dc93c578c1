# tiko_program(<name> SOURCES ... LIBS ...)
# One deliverable: an executable named like the program file, without ".exe".
function(tiko_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TIKO_BIN_DIR})
endfunction()

# tiko_build_rows(<def file> <macro> <var>)
# The names of the rows "<macro>(<name>, ...)" of a build table, in order.
# A row CMake cannot read would still be in the C++ table, without its
# executable: such a row, a name twice or no row at all stops the build.
function(tiko_build_rows def macro var)
  # Only each row's head up to its first comma is read: the rest may hold
  # any text, even a ";" that a CMake list would split at.
  file(READ "${def}" content)
  string(REGEX MATCHALL "(^|\n)[ \t]*${macro}[ \t]*\\([^,\n]*,?" heads "${content}")
  set(names "")
  foreach(head IN LISTS heads)
    string(STRIP "${head}" head)
    if(NOT head MATCHES "^${macro}[ \t]*\\([ \t]*([a-z0-9]+)[ \t]*,$")
      message(FATAL_ERROR "${def}: a row that does not start with ${macro}(<name>,: ${head}")
    endif()
    if(CMAKE_MATCH_1 IN_LIST names)
      message(FATAL_ERROR "${def}: ${CMAKE_MATCH_1} has two rows")
    endif()
    list(APPEND names ${CMAKE_MATCH_1})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${def}: no ${macro} rows")
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

# tiko_build_table(<def file> <macro> SOURCES ... LIBS ... [DEPENDS ...] [PROGRAMS <var>])
# Programs of one design: one executable per row "<macro>(<name>, ...)" of the
# table, which C++ includes as an X-macro for the rest of the row. Each
# executable gets its row's name as TIKO_BUILD_ROW="<name>". PROGRAMS names
# a global list of the executables, for tests that run them.
function(tiko_build_table def macro)
  cmake_parse_arguments(B "" "PROGRAMS" "SOURCES;LIBS;DEPENDS" ${ARGN})
  get_filename_component(def "${def}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def}")
  tiko_build_rows("${def}" ${macro} names)
  foreach(name IN LISTS names)
    tiko_program(${name} SOURCES ${B_SOURCES} LIBS ${B_LIBS})
    target_compile_definitions(${name} PRIVATE TIKO_BUILD_ROW="${name}")
    if(B_DEPENDS)
      add_dependencies(${name} ${B_DEPENDS})
    endif()
  endforeach()
  if(B_PROGRAMS)
    set(${B_PROGRAMS} ${names} CACHE INTERNAL "The executables of ${def}")
  endif()
endfunction()

include(GoogleTest)

# tiko_test(<name> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [COST n] [ENVIRONMENT VAR=value ...])
# A GoogleTest executable run headless by CTest, one CTest test per case
# ("<name>.<Suite>.<Case>"), so that -j spreads the cases; `ctest -R <name>`
# runs the whole executable. The label is "e2e" for a name with "e2e" in it
# (it runs the built programs), else "unit", unless LABELS says otherwise.
# TIMEOUT holds for each case. COST orders the cases of a run that has no
# timings of an earlier one: the higher start first, so that the long cases
# do not come last (default: 10 for "e2e", else 1).
function(tiko_test name)
  cmake_parse_arguments(T "" "TIMEOUT;COST" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tiko_testmain ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    TIKO_BIN_DIR="${TIKO_BIN_DIR}"
    TIKO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TIKO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  tiko_add_gtest(${name} LABELS ${T_LABELS} TIMEOUT ${T_TIMEOUT} COST ${T_COST} ENVIRONMENT ${T_ENVIRONMENT})
endfunction()

# tiko_add_gtest(<target> [LABELS ...] [TIMEOUT s] [COST n] [ENVIRONMENT ...])
# Registers the cases of a GoogleTest executable built otherwise (its own main).
function(tiko_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT;COST" "LABELS;ENVIRONMENT" ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_LABELS)
    if(name MATCHES "e2e")
      set(T_LABELS e2e)
    else()
      set(T_LABELS unit)
    endif()
  endif()
  if(NOT T_COST)
    if("e2e" IN_LIST T_LABELS)
      set(T_COST 10)
    else()
      set(T_COST 1)
    endif()
  endif()
  set_property(TARGET ${name} APPEND PROPERTY TIKO_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8" ${T_ENVIRONMENT})
  # The cases are listed when ctest starts, not at build time: listing runs
  # the executable, which needs neither display nor bus for it.
  # A parameter's case keeps its name or index: printed values can hold
  # addresses, which change from build to build.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    TEST_PREFIX "${name}."
    TEST_LIST ${name}_TESTS
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests splits list-valued properties such as ENVIRONMENT;
  # the properties are set by a script of our own, read after the list.
  # The environment is read at generation time, so tiko_test_environment()
  # may add to it after the test.
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT
"if(${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    COST ${T_COST}
    LABELS [==[${T_LABELS}]==]
    ENVIRONMENT [==[$<TARGET_PROPERTY:${name},TIKO_TEST_ENVIRONMENT>]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# tiko_test_environment(<name> VAR=value ...)
# Adds to the environment every case of a test runs in.
function(tiko_test_environment name)
  set_property(TARGET ${name} APPEND PROPERTY TIKO_TEST_ENVIRONMENT ${ARGN})
endfunction()

# tiko_program(<name> SOURCES ... LIBS ...)
# One deliverable: an executable named like the program file, without ".exe".
function(tiko_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TIKO_BIN_DIR})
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

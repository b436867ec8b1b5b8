# Gives ctest one test per suite of the test program, not one per case. Included by ctest
# each time it starts (a file that tests/CMakeLists.txt writes sets these first), it
# writes the tests to CTEST_FILE and includes that:
#   TEST_EXECUTABLE  the test program
#   CTEST_FILE       the file to write (included by ctest)
#   WORKING_DIR      where each suite runs
#   RESULTS_DIR      where each suite leaves its XML report (one file per suite)
#   TEST_ENVIRONMENT the environment of every suite (a list of NAME=VALUE)
#   TEST_FIXTURE     the ctest fixture every suite requires
#
# A suite is what --gtest_list_tests prints at the start of a line ("Suite.",
# "Instance/Suite.", "Suite/0."); its ctest name is that without the full stop, and it runs
# its cases with --gtest_filter=Suite.*; a suite of many cases runs in parts
# ("Suite.part1of10"). Each reports only its failures (--gtest_brief), each failure with
# the case's full name.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE listing_status ERROR_VARIABLE listing_error
                TIMEOUT 120)
if(NOT listing_status EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${listing_status}):\n${listing}\n${listing_error}")
endif()

# A list does not split inside square brackets, which parameters may print: no name holds one.
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(case_count 0)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    string(MAKE_C_IDENTIFIER "${suite}" id)
    set(cases_${id} 0)
  elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
    math(EXPR case_count "${case_count} + 1")
    math(EXPR cases_${id} "${cases_${id}} + 1")
  endif()
endforeach()
# A suite of many cases runs as parts of at most this many (gtest's sharding), so that
# one long suite does not keep the others waiting.
set(cases_per_part 128)
list(LENGTH suites suite_count)
if(suite_count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests")
endif()

# Quotes a value for the written file.
macro(bracket out value)
  set(${out} "[==[${value}]==]")
endmacro()

bracket(exe "${TEST_EXECUTABLE}")
bracket(dir "${WORKING_DIR}")

set(content "# Written by gtest_suites.cmake from ${TEST_EXECUTABLE}: ${suite_count} suites, ${case_count} cases.\n")
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" id)
  math(EXPR parts "(${cases_${id}} + ${cases_per_part} - 1) / ${cases_per_part}")
  if(parts LESS 1)
    set(parts 1)
  endif()
  foreach(part RANGE 1 ${parts})
    # A part's name keeps the suite's before its full stop: "Suite.part2of10".
    if(parts EQUAL 1)
      set(test_name "${suite}")
      set(part_environment "${TEST_ENVIRONMENT}")
    else()
      set(test_name "${suite}.part${part}of${parts}")
      math(EXPR shard "${part} - 1")
      set(part_environment "${TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${parts};GTEST_SHARD_INDEX=${shard}")
    endif()
    string(REPLACE "/" "_" report "${test_name}")
    bracket(name "${test_name}")
    bracket(filter "--gtest_filter=${suite}.*")
    bracket(output "--gtest_output=xml:${RESULTS_DIR}/${report}.xml")
    bracket(environment "${part_environment}")
    string(APPEND content
      "add_test(${name} ${exe} ${filter} --gtest_brief=1 ${output})\n"
      "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${dir} FIXTURES_REQUIRED ${TEST_FIXTURE}"
      " ENVIRONMENT ${environment})\n")
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
include("${CTEST_FILE}")

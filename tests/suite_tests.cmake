# Read by ctest before it runs: one test per GoogleTest suite of a test program (all its cases in one process),
# from the program's own list. Set by the generated file that includes this one: program, prefix, workdir, cost.
if(NOT EXISTS "${program}")
  add_test("${prefix}.NOT_BUILT" "${program}")
  return()
endif()
execute_process(COMMAND "${program}" --gtest_list_tests
                WORKING_DIRECTORY "${workdir}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  # A program that cannot list its cases fails as a test of its own, with its message.
  message(WARNING "${program} --gtest_list_tests: ${status}\n${listing}${listing_errors}")
  add_test("${prefix}.LIST_FAILED" "${program}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line has no indent and ends its name with a dot (typed suites add "  # TypeParam = ...").
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${prefix}.${suite}" "${program}" "--gtest_filter=${suite}.*" --gtest_brief=1)
    set_tests_properties("${prefix}.${suite}" PROPERTIES WORKING_DIRECTORY "${workdir}" TIMEOUT 600 COST ${cost})
  endif()
endforeach()

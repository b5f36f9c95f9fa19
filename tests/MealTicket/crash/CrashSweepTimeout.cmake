# Read by CTest after the discovered tests of tests_MealTicket. Under
# scripts/crash-sweep.sh (QX_CRASH_SWEEP=full) each shard of the crash
# harness runs its workload to every one of its points, which takes far
# longer than the suite's limit per test on a loaded machine; and a limit
# that a test sets itself is one that ctest's --timeout does not raise.
if("$ENV{QX_CRASH_SWEEP}" STREQUAL "full")
  foreach(test IN LISTS tests_MealTicket_TESTS)
    if(test MATCHES "^[^.]*CrashHarness")
      set_tests_properties("${test}" PROPERTIES TIMEOUT 5400)
    endif()
  endforeach()
endif()

# Read by CTest after the discovered tests of tests_Patcher. Under
# scripts/patcher-sweep.sh (QX_PATCHER_SWEEP=full) the kill test runs the
# patcher and its agent once for every step of the worker, which takes far
# longer than the suite's limit per test on a loaded machine; and a limit
# that a test sets itself is one that ctest's --timeout does not raise.
if("$ENV{QX_PATCHER_SWEEP}" STREQUAL "full")
  foreach(test IN LISTS tests_Patcher_TESTS)
    if(test MATCHES "KilledAtAnyStep")
      set_tests_properties("${test}" PROPERTIES TIMEOUT 3600)
    endif()
  endforeach()
endif()

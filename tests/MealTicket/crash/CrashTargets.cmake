# The meal-ticket store as the tests, the crash harness and the benchmarks
# drive it, and the harness's workload program, which must run in a process
# of its own. Included by tests/ and bench/, defined once.
include_guard(GLOBAL)
set(QX_CRASH_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(qx_mealticket_store STATIC ${QX_CRASH_DIR}/TicketStore.cpp ${QX_CRASH_DIR}/TicketStore.h
    ${QX_CRASH_DIR}/CrashHarness.cpp ${QX_CRASH_DIR}/CrashHarness.h)
target_link_libraries(qx_mealticket_store PUBLIC qx_options AgentMealTicket Qt6::Core)
target_include_directories(qx_mealticket_store PUBLIC ${QX_CRASH_DIR})
add_executable(mealticket_crash_child ${QX_CRASH_DIR}/CrashChild.cpp)
target_link_libraries(mealticket_crash_child PRIVATE qx_options qx_mealticket_store)

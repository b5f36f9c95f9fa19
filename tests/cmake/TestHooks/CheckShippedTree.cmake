# cmake -DSOURCE_DIR=<the project> -DWORK_DIR=<scratch folder> -P CheckShippedTree.cmake
# A build folder configured first with the defaults and then as
# scripts/run.sh configures it ships programs that never read the tests'
# variables: the option that makes them read those is off unless the tests
# or the benchmarks ask for it, and a tree with either refuses to go without
# it, a benchmark tree without tests too.
cmake_minimum_required(VERSION 3.25)

foreach(name SOURCE_DIR WORK_DIR)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "CheckShippedTree: ${name} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
set(tree ${WORK_DIR}/tree)

# Runs a command in the project's folder: its status and what it said.
function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    set(run_status "${status}" PARENT_SCOPE)
    set(run_output "${out}\n${err}" PARENT_SCOPE)
endfunction()

function(expect_refused what)
    if(run_status EQUAL 0 OR NOT run_output MATCHES "QX_TEST_HOOKS")
        message(FATAL_ERROR "CheckShippedTree: ${what} went on without the tests' hooks (${run_status}):\n${run_output}")
    endif()
endfunction()

run(${CMAKE_COMMAND} -S . -B ${tree} -G Ninja)
expect_refused("a configure with the defaults (tests and benchmarks on)")
run(${CMAKE_COMMAND} -S . -B ${tree} -G Ninja -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=ON)
expect_refused("a benchmark tree without tests")

# The configure line of scripts/run.sh, in this tree.
file(STRINGS ${SOURCE_DIR}/scripts/run.sh lines REGEX "^cmake -S \\. -B \"\\$BUILD_DIR\"")
list(LENGTH lines count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "CheckShippedTree: scripts/run.sh has ${count} configure lines, not one")
endif()
string(REPLACE "\"$BUILD_DIR\"" "${tree}" line "${lines}")
separate_arguments(arguments UNIX_COMMAND "${line}")
list(POP_FRONT arguments)
run(${CMAKE_COMMAND} ${arguments})
if(NOT run_status EQUAL 0)
    message(FATAL_ERROR "CheckShippedTree: the configure of scripts/run.sh failed (${run_status}):\n${run_output}")
endif()

# What the shipped lock folder compiles to.
set(object Platform/CMakeFiles/Platform.dir/RuntimeFolder.cpp.o)
run(${CMAKE_COMMAND} --build ${tree} --target ${object})
if(NOT run_status EQUAL 0)
    message(FATAL_ERROR "CheckShippedTree: the lock folder did not compile (${run_status}):\n${run_output}")
endif()
file(READ ${tree}/${object} compiled HEX)
foreach(variable QX_TEST_RUNTIME_HOME QX_TEST_SESSION_FOLDER)
    string(HEX "${variable}" named)
    string(FIND "${compiled}" "${named}" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "CheckShippedTree: the tree of scripts/run.sh ships a lock folder that reads ${variable}")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "CheckShippedTree: the shipped tree never reads the tests' variables")

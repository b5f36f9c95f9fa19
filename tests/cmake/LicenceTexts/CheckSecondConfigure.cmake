# cmake -DSOURCE_DIR=<this folder> -DWORK_DIR=<scratch folder>
#       -DMODULE=<QXLicenceTexts.cmake> -DTABLE=<the agent's licence table>
#       -DCXX_COMPILER=<compiler> -P CheckSecondConfigure.cmake
# Configures and builds the probe project, then configures it again with
# nothing changed: the second build must find nothing to do, or every start
# of the demo relinks the agent. A row added to the table must still bring
# its text in.
cmake_minimum_required(VERSION 3.25)

foreach(name SOURCE_DIR WORK_DIR MODULE TABLE CXX_COMPILER)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "CheckSecondConfigure: ${name} is not set")
    endif()
endforeach()

find_program(NINJA ninja REQUIRED)

# The first two package rows of the agent's table: the probe starts with the
# first and later gets the second.
file(STRINGS ${TABLE} rows ENCODING UTF-8)
set(packages "")
foreach(row IN LISTS rows)
    if(NOT row MATCHES "^#" AND row MATCHES "\t")
        list(APPEND packages "${row}")
    endif()
endforeach()
list(LENGTH packages count)
if(count LESS 2)
    message(FATAL_ERROR "CheckSecondConfigure: ${TABLE} has fewer than two package rows")
endif()
list(GET packages 0 first_row)
list(GET packages 1 second_row)

file(REMOVE_RECURSE ${WORK_DIR})
set(table ${WORK_DIR}/table.tsv)
set(build ${WORK_DIR}/build)
file(WRITE ${table} "${first_row}\n")

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "CheckSecondConfigure: ${what} failed (${status}):\n${out}\n${err}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(probe_configure)
    run("configure" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G Ninja
        -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DQX_LICENCE_TEXTS_MODULE=${MODULE} -DQX_LICENCE_TABLE=${table})
endfunction()

# The commands that the next build would run, one per line; empty when
# there is nothing to do.
function(pending_work result)
    run("ninja -n" ${NINJA} -C ${build} -n)
    string(REGEX MATCHALL "\\[[0-9]+/[0-9]+\\][^\n]*" steps "${run_output}")
    list(JOIN steps "\n" steps)
    set(${result} "${steps}" PARENT_SCOPE)
endfunction()

probe_configure()
run("first build" ${NINJA} -C ${build})
pending_work(steps)
if(steps)
    message(FATAL_ERROR "CheckSecondConfigure: the first build left work behind: ${steps}")
endif()

probe_configure()
pending_work(steps)
if(steps)
    message(FATAL_ERROR "CheckSecondConfigure: a configure with nothing changed made the build work again:\n${steps}")
endif()

file(APPEND ${table} "${second_row}\n")
probe_configure()
pending_work(steps)
if(NOT steps MATCHES "licence_probe_program")
    message(FATAL_ERROR "CheckSecondConfigure: a new row of the table did not reach the program:\n${steps}")
endif()
run("build after the new row" ${NINJA} -C ${build})
string(REGEX REPLACE "^[^\t]*\t([^\t]+).*$" "\\1" package "${second_row}")
if(NOT EXISTS ${build}/licences/${package})
    message(FATAL_ERROR "CheckSecondConfigure: the text of ${package} is missing after the new row")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "CheckSecondConfigure: a second configure builds nothing")

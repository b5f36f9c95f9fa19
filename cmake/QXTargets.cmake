# One interface target carries the language level, warnings and sanitizers;
# every target of the tree links it.
add_library(qx_options INTERFACE)
target_compile_features(qx_options INTERFACE cxx_std_20)
target_compile_options(qx_options INTERFACE -Wall -Wextra)
target_compile_definitions(qx_options INTERFACE QT_NO_KEYWORDS QT_DISABLE_DEPRECATED_UP_TO=0x060000
    QX_PRODUCT_VERSION="${PROJECT_VERSION}")
target_include_directories(qx_options INTERFACE ${PROJECT_SOURCE_DIR})
if(QX_WERROR)
    target_compile_options(qx_options INTERFACE -Werror)
endif()
if(QX_SANITIZE)
    target_compile_options(qx_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(qx_options INTERFACE -fsanitize=address,undefined)
endif()
# A fuzzing build instruments the whole tree for libFuzzer's coverage; only
# the fuzz targets link its driver.
if(QX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QX_FUZZ needs Clang (scripts/fuzz.sh configures it)")
    endif()
    target_compile_options(qx_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The libraries and programs that ship hold a stricter line than tests and
# tools: no implicit conversions between bytes and text, no shadowed names, no
# C casts.
add_library(qx_production INTERFACE)
target_compile_options(qx_production INTERFACE -Wshadow -Wnon-virtual-dtor -Wold-style-cast)
target_compile_definitions(qx_production INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

# The sources of a target come from a glob. When the glob finds new files,
# CMake configures again but the moc step of an existing build folder does not
# notice new Q_OBJECT headers; forgetting its output then makes it scan afresh.
function(qx_refresh_autogen target sources)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    set(old_sources "")
    if(EXISTS ${list_file})
        file(READ ${list_file} old_sources)
    endif()
    if(NOT old_sources STREQUAL "${sources}")
        file(REMOVE_RECURSE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
        file(WRITE ${list_file} "${sources}")
    endif()
endfunction()

# qx_add_library(<target> [DIR <folder>] LINKS <deps...>)
# Builds the sources lying directly in the folder (not its ui/ or app/
# subfolders) into a static library.
function(qx_add_library target)
    cmake_parse_arguments(ARG "" "DIR" "LINKS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|qrc)$")
    if(sources)
        file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
        add_library(${target} STATIC ${sources} ${headers})
        qx_refresh_autogen(${target} "${sources};${headers}")
        target_link_libraries(${target} PUBLIC qx_options ${ARG_LINKS})
        target_link_libraries(${target} PRIVATE qx_production)
    else()
        # A subsystem whose code has not been written yet still takes part in
        # the dependency graph, so later folders can link it unchanged.
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE qx_options ${ARG_LINKS})
    endif()
endfunction()

# qx_add_test(<target> DIR <folder> LINKS <deps...> [OWN_MAIN]): one
# GoogleTest executable per test folder, registered with CTest. The shared
# main creates a QCoreApplication; a folder that needs another application
# object brings its own main.
function(qx_add_test target)
    cmake_parse_arguments(ARG "OWN_MAIN" "DIR" "LINKS;PROPERTIES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_executable(${target} ${sources})
    qx_refresh_autogen(${target} "${sources}")
    target_link_libraries(${target} PRIVATE qx_options qx_test_support ${ARG_LINKS})
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${target} PRIVATE qx_test_main)
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 ${ARG_PROPERTIES})
endfunction()

# How a folder becomes a library, tests or a benchmark. Sources are picked up
# per folder, so adding a file needs no edit.

include(GoogleTest)
enable_testing()

include_directories(${PROJECT_SOURCE_DIR})
add_compile_options(-Wall -Wextra -Wpedantic)
add_link_options(-Wl,--as-needed)
if(PAGINA_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(PAGINA_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread)
    add_link_options(-fsanitize=thread)
elseif(PAGINA_SANITIZE)
    message(FATAL_ERROR "PAGINA_SANITIZE must be address, thread or empty")
endif()

# pagina_library(NAME FOLDER LIBRARY...): the folder's sources, but for a main.cpp.
function(pagina_library name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# pagina_runs(TARGET PROGRAM...): the target starts these programs of ours, from PROGRAM_FOLDER.
function(pagina_runs target)
    if(ARGN)
        add_dependencies(${target} ${ARGN})
        target_compile_definitions(${target} PRIVATE PROGRAM_FOLDER="${PROJECT_BINARY_DIR}")
    endif()
endfunction()

# pagina_tests(FOLDER [THREADED] LIBRARY... [RUNS PROGRAM...]):
# one program for each *Test.cpp in
# tests/FOLDER, named after it. The thread sanitizer's build holds only the
# THREADED folders.
function(pagina_tests folder)
    cmake_parse_arguments(PARSE_ARGV 1 tests THREADED "" RUNS)
    if(PAGINA_SANITIZE STREQUAL "thread" AND NOT tests_THREADED)
        return()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS tests/${folder}/*Test.cpp)
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY tests)
        target_link_libraries(${name} PRIVATE ${tests_UNPARSED_ARGUMENTS} engine_testing
                              GTest::gmock GTest::gtest_main)
        pagina_runs(${name} ${tests_RUNS})
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES TIMEOUT 300)
    endforeach()
endfunction()

# pagina_bench(NAME LIBRARY... [RUNS PROGRAM...]):
# bench/NAME.cpp as bench_NAME. A sanitized build measures nothing.
function(pagina_bench name)
    cmake_parse_arguments(PARSE_ARGV 1 bench "" "" RUNS)
    if(NOT PAGINA_SANITIZE)
        add_executable(bench_${name} bench/${name}.cpp)
        target_link_libraries(bench_${name} PRIVATE ${bench_UNPARSED_ARGUMENTS})
        pagina_runs(bench_${name} ${bench_RUNS})
    endif()
endfunction()

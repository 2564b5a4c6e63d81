# Warnings for our own code only (JUCE's headers are included as system headers).
set(POMWICK_WARNINGS_AFTER_SHADOW
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
    $<$<BOOL:${POMWICK_WERROR}>:-Werror>
    # The sanitizers' instrumentation makes GCC's flow-based warnings report things that cannot
    # happen (inside the standard library among others); the Release build keeps them.
    $<$<OR:$<BOOL:${POMWICK_SANITIZE}>,$<BOOL:${POMWICK_TSAN}>>:-Wno-maybe-uninitialized -Wno-null-dereference>)
add_library(pomwick_warnings INTERFACE)
target_compile_options(pomwick_warnings INTERFACE -Wall -Wextra -Wshadow ${POMWICK_WARNINGS_AFTER_SHADOW})

# Files compiled a few at a time in one unit (test files; library sources in the sanitizer
# configurations): one file's file-scope names are visible to the next, so only locals shadowing
# locals are reported, and a type in an anonymous namespace is not mistaken for one leaking out of a
# header.
add_library(pomwick_unity_warnings INTERFACE)
target_compile_options(pomwick_unity_warnings INTERFACE -Wall -Wextra
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local -Wno-subobject-linkage>
    $<$<NOT:$<CXX_COMPILER_ID:GNU>>:-Wshadow> ${POMWICK_WARNINGS_AFTER_SHADOW})

set(POMWICK_SOURCE_BATCH 8 CACHE STRING "Library sources compiled together in one unit (sanitizer configurations, and the interface's libraries in every configuration)")

# Test code is compiled at -O1 (in the Release build, about a third less compile time than -O3),
# and at -O0 under AddressSanitizer, where an instrumented test unit compiles in about 40 % less time
# than at -O1 and the suite runs no slower: its time is spent in the code under test. (Under
# ThreadSanitizer -O0 saves no compile time and the threaded suites run slower.) The code under test
# keeps the build's level. Linked last, so that its level comes after JUCE's. GCC's flow-based
# null-pointer warning reports things that cannot happen at -O1, as it does under the sanitizers.
if(POMWICK_SANITIZE)
    set(pomwick_test_code_level -O0)
else()
    set(pomwick_test_code_level -O1)
endif()
add_library(pomwick_test_code INTERFACE)
target_compile_options(pomwick_test_code INTERFACE ${pomwick_test_code_level} -Wno-null-dereference)

# pomwick_batched_sources(TARGET): TARGET's sources compiled a few at a time in one unit, with the
# warnings for such units. For the libraries below and the tools whose every file reads JUCE's whole
# GUI headers.
function(pomwick_batched_sources name)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${POMWICK_SOURCE_BATCH})
    target_link_libraries(${name} PRIVATE pomwick_unity_warnings)
endfunction()

# pomwick_library(NAME [BATCHED] SOURCES... [LIBS ...]): one library target per source folder.
# BATCHED: compiled a few sources at a time in every configuration. For the interface's libraries,
# whose every file reads JUCE's whole GUI headers: reading them once per unit instead of once per
# file saves about a third of the Release build's compile time for those folders.
function(pomwick_library name)
    cmake_parse_arguments(ARG "BATCHED" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    if(POMWICK_SANITIZE OR POMWICK_TSAN OR ARG_BATCHED)
        # The sanitizer configurations check memory and threads, and compile every library again:
        # a few sources at a time share one unit there, which saves reading the same headers. The
        # Release build keeps one unit per file and the full shadowing warnings, except for the
        # BATCHED libraries.
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
        pomwick_batched_sources(${name})
        pomwick_reuse_precompiled_headers(${name} pomwick_library_headers)
    else()
        target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE pomwick_warnings)
    endif()
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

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

# Test files are compiled a few at a time in one unit: one file's file-scope names are visible to
# the next, so only locals shadowing locals are reported, and a fixture in an anonymous namespace
# is not mistaken for one leaking out of a header.
add_library(pomwick_test_warnings INTERFACE)
target_compile_options(pomwick_test_warnings INTERFACE -Wall -Wextra
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local -Wno-subobject-linkage>
    $<$<NOT:$<CXX_COMPILER_ID:GNU>>:-Wshadow> ${POMWICK_WARNINGS_AFTER_SHADOW})

# pomwick_library(NAME DIR SOURCES... [LIBS ...]): one library target per source folder.
function(pomwick_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE pomwick_warnings)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

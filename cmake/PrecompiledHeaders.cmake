# Precompiled headers for the units that read JUCE's headers whole: the test units and the library
# units compiled a few files at a time. Parsing JUCE's GUI and processor headers (and GoogleTest's)
# is about half of such a unit's compile time; each configuration now parses them once per set of
# flags, into a header that the targets with those flags reuse. GCC only (the libFuzzer build uses
# clang, which refuses a header built with other definitions instead of reading the text).
#
# Library sources compiled one per unit (the engine folders in the Release build) keep reading their
# own includes, so that a header that forgets one still fails to compile there.
set(POMWICK_PRECOMPILED_JUCE_HEADERS
    <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h> <juce_audio_formats/juce_audio_formats.h>
    <juce_graphics/juce_graphics.h> <juce_gui_basics/juce_gui_basics.h>
    <juce_audio_processors/juce_audio_processors.h>)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(POMWICK_PRECOMPILED_HEADERS ON)
else()
    set(POMWICK_PRECOMPILED_HEADERS OFF)
endif()

# pomwick_precompiled_headers(NAME HEADERS... LIBS ...): a target that only builds the precompiled
# header, compiled with what LIBS bring (which must be what its users bring: GCC reads a header
# built with other definitions as text again, and -Winvalid-pch, which CMake adds, says so).
function(pomwick_precompiled_headers name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaders.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# pomwick_reuse_precompiled_headers(TARGET FROM): TARGET's units start from FROM's header if TARGET
# reaches JUCE through what it links (decided once the calling folder has linked everything).
function(pomwick_reuse_precompiled_headers target from)
    if(POMWICK_PRECOMPILED_HEADERS)
        # (A deferred call reads its arguments' variables when it runs: EVAL fixes them now.)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL pomwick_reuse_precompiled_headers_if_juce ${target} ${from})")
    endif()
endfunction()

function(pomwick_reuse_precompiled_headers_if_juce target from)
    set(pending ${target})
    set(seen "")
    while(NOT pending STREQUAL "")
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current STREQUAL "pomwick_juce")
            set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${from})
            return()
        endif()
        get_target_property(libs ${current} LINK_LIBRARIES)
        get_target_property(interface_libs ${current} INTERFACE_LINK_LIBRARIES)
        foreach(lib IN LISTS libs interface_libs)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
            if(TARGET "${lib}")
                list(APPEND pending ${lib})
            endif()
        endforeach()
    endwhile()
endfunction()

if(POMWICK_PRECOMPILED_HEADERS)
    pomwick_precompiled_headers(pomwick_library_headers
        HEADERS ${POMWICK_PRECOMPILED_JUCE_HEADERS} LIBS pomwick_juce pomwick_unity_warnings)
    set_target_properties(pomwick_library_headers PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

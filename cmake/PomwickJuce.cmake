# The JUCE modules are compiled exactly once, into one static library that every target links
# (JUCE's module targets carry their sources, so linking them directly would compile them again
# in each target). Consumers get the module include paths and definitions, never the sources.
#
# Two names make the intent of each consumer visible:
#   pomwick_juce_engine: what the DSP and state code may use (juce_core, juce_audio_basics,
#                        juce_audio_formats headers only);
#   pomwick_juce_gui:    everything, for the processor glue, the editor, the app and the tools.

set(POMWICK_JUCE_DEFINITIONS
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=0)

set(POMWICK_JUCE_ARCHIVE "" CACHE FILEPATH
    "A pomwick_juce archive built by another configuration of this tree (its Release build), linked instead of compiling JUCE again")
set(pomwick_juce_modules
    juce_core juce_audio_basics juce_audio_formats juce_events juce_data_structures juce_graphics
    juce_gui_basics juce_gui_extra juce_opengl juce_audio_devices juce_audio_processors juce_audio_utils)

add_library(pomwick_juce STATIC)
if(POMWICK_JUCE_ARCHIVE)
    # The sanitizer configurations link the Release build's JUCE (uninstrumented: ASan, UBSan and
    # the realtime runtime still see every call our code makes into it), which saves compiling the
    # whole framework once per configuration. The target stays for its include paths and
    # definitions; its module sources are left out and the archive comes first on the link line.
    if(NOT EXISTS ${POMWICK_JUCE_ARCHIVE})
        message(FATAL_ERROR "POMWICK_JUCE_ARCHIVE names ${POMWICK_JUCE_ARCHIVE}, which does not exist.")
    endif()
    foreach(module IN LISTS pomwick_juce_modules)
        get_target_property(module_sources ${module} INTERFACE_JUCE_MODULE_SOURCES)
        set_source_files_properties(${module_sources} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
    target_sources(pomwick_juce PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PrebuiltJuce.cpp)
    target_link_libraries(pomwick_juce PUBLIC ${POMWICK_JUCE_ARCHIVE})
endif()
if(POMWICK_TSAN AND NOT POMWICK_JUCE_ARCHIVE)
    # ThreadSanitizer compiles JUCE itself, instrumented. The threaded tests run the framework's
    # threads, events and audio code many times, so those modules keep the build's -O1; the drawing,
    # widget, device and plug-in modules are there for the libraries that link them and run little in
    # those tests: still instrumented, they are compiled without optimisation, in about half the time.
    foreach(module juce_graphics juce_gui_basics juce_gui_extra juce_opengl juce_audio_devices
                   juce_audio_processors juce_audio_utils)
        get_target_property(module_sources ${module} INTERFACE_JUCE_MODULE_SOURCES)
        set_source_files_properties(${module_sources} PROPERTIES COMPILE_OPTIONS -O0)
    endforeach()
endif()
target_link_libraries(pomwick_juce
    PRIVATE
        juce::juce_core juce::juce_audio_basics juce::juce_audio_formats
        juce::juce_events juce::juce_data_structures juce::juce_graphics juce::juce_gui_basics
        juce::juce_gui_extra juce::juce_opengl juce::juce_audio_devices juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags)
target_compile_definitions(pomwick_juce PUBLIC ${POMWICK_JUCE_DEFINITIONS})
set_target_properties(pomwick_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(pomwick_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:pomwick_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(pomwick_juce INTERFACE
    $<TARGET_PROPERTY:pomwick_juce,COMPILE_DEFINITIONS>)

# Debian's JUCE decodes PNG and JPEG with the system libraries, which only JUCE's own target helpers
# add; every program that links the library needs them.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(pomwick_juce PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

add_library(pomwick_juce_engine INTERFACE)
target_link_libraries(pomwick_juce_engine INTERFACE pomwick_juce)
add_library(pomwick_juce_gui INTERFACE)
target_link_libraries(pomwick_juce_gui INTERFACE pomwick_juce)

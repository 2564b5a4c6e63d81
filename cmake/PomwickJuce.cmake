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

# The drawing, widget, device and audio-utility modules: the threaded tests link them for the libraries
# that need them but run little of them on their threads.
set(pomwick_juce_interface_modules
    juce_graphics juce_gui_basics juce_gui_extra juce_opengl juce_audio_devices juce_audio_utils)

add_library(pomwick_juce STATIC)
if(POMWICK_JUCE_ARCHIVE)
    # The sanitizer configurations link the Release build's JUCE (uninstrumented: ASan, UBSan and
    # the realtime runtime still see every call our code makes into it), which saves compiling the
    # whole framework once per configuration. The target stays for its include paths and
    # definitions; the archive's modules are left out of its sources and the archive follows it on
    # the link line.
    #
    # ThreadSanitizer takes only the interface modules from the archive. JUCE's threads, events,
    # audio and plug-in code synchronise inside JUCE (atomics, spin locks, reference counts), where
    # an uninstrumented copy would hide that from TSan, so those modules are compiled here,
    # instrumented; the framework's threads and locks still go through the runtime's interceptors
    # from any copy.
    if(NOT EXISTS ${POMWICK_JUCE_ARCHIVE})
        message(FATAL_ERROR "POMWICK_JUCE_ARCHIVE names ${POMWICK_JUCE_ARCHIVE}, which does not exist.")
    endif()
    set(prebuilt_modules ${pomwick_juce_modules})
    if(POMWICK_TSAN)
        set(prebuilt_modules ${pomwick_juce_interface_modules})
    endif()
    set(prebuilt_members)
    foreach(module IN LISTS prebuilt_modules)
        get_target_property(module_sources ${module} INTERFACE_JUCE_MODULE_SOURCES)
        set_source_files_properties(${module_sources} PROPERTIES HEADER_FILE_ONLY ON)
        foreach(source IN LISTS module_sources)
            if(source MATCHES "\\.cpp$")
                get_filename_component(member ${source} NAME)
                list(APPEND prebuilt_members ${member}.o)
            endif()
        endforeach()
    endforeach()
    target_sources(pomwick_juce PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PrebuiltJuce.cpp)
    if(NOT POMWICK_TSAN)
        target_link_libraries(pomwick_juce PUBLIC ${POMWICK_JUCE_ARCHIVE})
    else()
        # Only the interface modules: their members are copied into an archive of their own.
        set(members_dir ${CMAKE_BINARY_DIR}/prebuilt_juce)
        set(partial_archive ${CMAKE_BINARY_DIR}/libpomwick_juce_prebuilt.a)
        add_custom_command(OUTPUT ${partial_archive}
            COMMAND ${CMAKE_COMMAND} -E rm -rf ${members_dir} ${partial_archive}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${members_dir}
            COMMAND ${CMAKE_COMMAND} -E chdir ${members_dir} ${CMAKE_AR} x ${POMWICK_JUCE_ARCHIVE} ${prebuilt_members}
            COMMAND ${CMAKE_COMMAND} -E chdir ${members_dir} ${CMAKE_AR} qcs ${partial_archive} ${prebuilt_members}
            DEPENDS ${POMWICK_JUCE_ARCHIVE}
            COMMENT "Taking JUCE's interface modules from ${POMWICK_JUCE_ARCHIVE}"
            VERBATIM)
        add_custom_target(pomwick_juce_prebuilt_members DEPENDS ${partial_archive})
        add_dependencies(pomwick_juce pomwick_juce_prebuilt_members)
        target_link_libraries(pomwick_juce PUBLIC ${partial_archive})
    endif()
endif()
if(POMWICK_TSAN)
    # ThreadSanitizer's own JUCE: the threaded tests run the framework's threads, events and audio
    # code many times, so those modules keep the build's -O1; the plug-in module (and the interface
    # modules, when they are compiled here), still instrumented, are compiled without optimisation,
    # in about half the time.
    foreach(module ${pomwick_juce_interface_modules} juce_audio_processors)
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

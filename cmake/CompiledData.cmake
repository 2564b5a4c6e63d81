# pomwick_compiled_data(TOOL tool NAME name SOURCE_VAR var COMMENT text): runs `tool DATA SOURCE` while
# the program is built, in this folder's build tree under compiled_NAME/, and sets `var` to the source
# it writes (a source that compiles the data in; see tools/compiled-data). The tool runs again
# whenever it is rebuilt.
function(pomwick_compiled_data)
    cmake_parse_arguments(ARG "" "TOOL;NAME;SOURCE_VAR;COMMENT" "" ${ARGN})
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/compiled_${ARG_NAME})
    add_custom_command(
        OUTPUT ${dir}/${ARG_NAME}.bin ${dir}/${ARG_NAME}.cpp
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${ARG_TOOL} ${dir}/${ARG_NAME}.bin ${dir}/${ARG_NAME}.cpp
        DEPENDS ${ARG_TOOL}
        COMMENT ${ARG_COMMENT}
        VERBATIM)
    # Its own unit, kept out of the sanitizer configurations' unity batches: new data recompiles only it.
    set_source_files_properties(${dir}/${ARG_NAME}.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    set(${ARG_SOURCE_VAR} ${dir}/${ARG_NAME}.cpp PARENT_SCOPE)
endfunction()

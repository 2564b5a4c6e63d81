# Fonts and similar assets come from Debian packages (scripts/setup installs them) and are copied
# into the build tree at configure time, so the repository carries none of their bytes.
#
# pomwick_debian_asset(<out-var> PACKAGE <pkg> FROM <installed file> AS <name in the build tree>)
# sets <out-var> to the copy's path; a missing file stops the configuration and names the package.
function(pomwick_debian_asset out_var)
    cmake_parse_arguments(ARG "" "PACKAGE;FROM;AS" "" ${ARGN})
    if(NOT EXISTS "${ARG_FROM}")
        message(FATAL_ERROR "${ARG_FROM} is missing: install the Debian package ${ARG_PACKAGE} "
                            "(scripts/setup does).")
    endif()
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/debian-assets/${ARG_AS}")
    configure_file("${ARG_FROM}" "${copy}" COPYONLY)
    set(${out_var} "${copy}" PARENT_SCOPE)
endfunction()

# velmora_header_view(<target> <PUBLIC|PRIVATE|INTERFACE> [BASE <folder>] <pattern>...)
#
# Gives <target> an include directory of its own that holds links to the files matching the
# patterns (paths relative to the source root, such as runtime/*.h) and nothing else. A folder's
# headers are then reachable only from its own target and from the targets that link it, so a
# lower folder that includes a header of a higher one fails to compile instead of quietly
# growing a cycle. Includes keep their usual form, "runtime/form.h"; with BASE, the files are
# named from that folder instead of the source root ("support/headless.h" for BASE tests).
function(velmora_header_view target scope)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "BASE" "")
    set(view "${CMAKE_BINARY_DIR}/header-views/${target}")
    set(base "${PROJECT_SOURCE_DIR}")
    if(arg_BASE)
        set(base "${PROJECT_SOURCE_DIR}/${arg_BASE}")
    endif()
    file(REMOVE_RECURSE "${view}")
    foreach(pattern IN LISTS arg_UNPARSED_ARGUMENTS)
        file(GLOB files CONFIGURE_DEPENDS RELATIVE "${base}" "${PROJECT_SOURCE_DIR}/${pattern}")
        foreach(file IN LISTS files)
            get_filename_component(folder "${view}/${file}" DIRECTORY)
            file(MAKE_DIRECTORY "${folder}")
            file(CREATE_LINK "${base}/${file}" "${view}/${file}" SYMBOLIC)
        endforeach()
    endforeach()
    target_include_directories(${target} ${scope} "${view}")
endfunction()

# The hardening flags Debian builds its packages with, in release builds (Release,
# RelWithDebInfo, MinSizeRel), so the program a player runs from this tree or from our package
# is built like one from the archive. They are asked of dpkg-buildflags with every hardening
# feature on, less what it gives with every feature off: only the hardening flags remain, and
# the optimisation and debugging flags stay the build type's.
#
# Left out of sanitizer and fuzzing builds: _FORTIFY_SOURCE replaces memcpy and its kin by
# checked variants the address sanitizer does not see into, so it would miss overflows there.
# Include after fuzz/flags.cmake (it reads VELMORA_FUZZING) and before the first target.

option(VELMORA_HARDENING "Build release builds with the hardening flags of dpkg-buildflags" ON)

# PIE in every build: Debian's compilers make it by default; saying so keeps it with any other.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

function(velmora_dpkg_flags features kind out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${features}
                            ${VELMORA_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "hardening: dpkg-buildflags --get ${kind} failed (${result})")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

# The flags of one kind that the hardening features add.
function(velmora_hardening_flags kind out)
    velmora_dpkg_flags(+all ${kind} hardened)
    velmora_dpkg_flags(-all ${kind} plain)
    if(plain)
        list(REMOVE_ITEM hardened ${plain})
    endif()
    set(${out} ${hardened} PARENT_SCOPE)
endfunction()

set(VELMORA_HARDENING_COMPILE_OPTIONS "")
set(VELMORA_HARDENING_LINK_OPTIONS "")
if(NOT VELMORA_HARDENING)
    message(STATUS "hardening: off (VELMORA_HARDENING)")
elseif(VELMORA_FUZZING OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    message(STATUS "hardening: left out of a sanitizer or fuzzing build")
elseif(WIN32)
    # dpkg-buildflags speaks for Debian's own toolchain: MinGW's linker knows no -z relro or
    # -z now, and its stack protector needs a run-time library the flags do not link.
    message(STATUS "hardening: dpkg-buildflags' flags are for Debian's own programs, not the Windows build")
else()
    find_program(VELMORA_DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT VELMORA_DPKG_BUILDFLAGS)
        message(WARNING "hardening: dpkg-buildflags not found (dpkg-dev); release builds are "
                        "not hardened")
    else()
        velmora_hardening_flags(CPPFLAGS cppflags)
        velmora_hardening_flags(CXXFLAGS cxxflags)
        velmora_hardening_flags(LDFLAGS ldflags)
        set(VELMORA_HARDENING_COMPILE_OPTIONS ${cppflags} ${cxxflags})
        set(VELMORA_HARDENING_LINK_OPTIONS ${ldflags})
        list(JOIN VELMORA_HARDENING_COMPILE_OPTIONS " " compile_text)
        list(JOIN VELMORA_HARDENING_LINK_OPTIONS " " link_text)
        message(STATUS "hardening of release builds: ${compile_text}; linking: ${link_text}")
        set(release "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
        foreach(flag IN LISTS VELMORA_HARDENING_COMPILE_OPTIONS)
            add_compile_options("$<${release}:${flag}>")
        endforeach()
        foreach(flag IN LISTS VELMORA_HARDENING_LINK_OPTIONS)
            add_link_options("$<${release}:${flag}>")
        endforeach()
    endif()
endif()
# Kept in the cache, where the package's checks read what its build was given.
set(VELMORA_HARDENING_COMPILE_OPTIONS "${VELMORA_HARDENING_COMPILE_OPTIONS}" CACHE INTERNAL
    "The hardening flags release builds are compiled with")
set(VELMORA_HARDENING_LINK_OPTIONS "${VELMORA_HARDENING_LINK_OPTIONS}" CACHE INTERNAL
    "The hardening flags release builds are linked with")

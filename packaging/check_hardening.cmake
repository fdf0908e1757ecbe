# Checks that the program in the Debian package is hardened as Debian's own are: hardening-check
# on the program as installed, and every compile command of the package's build given the
# hardening flags that dpkg-buildflags gives with every feature on.
#
# cmake -D HARDENING_CHECK=<program> -D SOURCES=<the sources dpkg-buildpackage built in>
#       -D DEB=<package> -P check_hardening.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS HARDENING_CHECK SOURCES DEB)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "check_hardening: -D ${required}=... is missing")
    endif()
endforeach()

set(root ${SOURCES}.hardening)
file(REMOVE_RECURSE ${root})
execute_process(COMMAND dpkg-deb --extract ${DEB} ${root} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "check_hardening: cannot unpack ${DEB}")
endif()

# What hardening-check asks for that this architecture cannot give is not asked:
# - control flow protection (x86's CET): Debian's C start files carry no CET marks, so the
#   linker drops the mark even with -fcf-protection (tried, on Debian 12 and 13); Debian's own
#   programs (dpkg, ls) fail this line too. That the flags are given is checked below;
# - branch protection (BTI and pointer authentication) is AArch64's: newer hardening-checks
#   (Debian 13's) ask every architecture for it, and fail dpkg on amd64 for its lack. It is
#   asked of arm64 alone.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${HARDENING_CHECK} --help OUTPUT_VARIABLE usage ERROR_VARIABLE usage)
set(skip --nocfprotection)
if(NOT arch STREQUAL "arm64" AND usage MATCHES "--nobranchprotection")
    list(APPEND skip --nobranchprotection)
endif()
execute_process(COMMAND ${HARDENING_CHECK} ${skip} ${root}/usr/games/velmora
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "check_hardening: hardening-check ${skip} finds the packaged program "
                        "wanting")
endif()

# debhelper's build folder, obj-<the GNU triplet>.
file(GLOB build LIST_DIRECTORIES true ${SOURCES}/obj-*)
list(LENGTH build count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "check_hardening: no one build folder in ${SOURCES} (found '${build}')")
endif()
file(STRINGS ${build}/CMakeCache.txt line REGEX "^VELMORA_HARDENING_COMPILE_OPTIONS:INTERNAL=")
string(REGEX MATCH "=(.*)$" flags "${line}")
# file(STRINGS) keeps each line one item by escaping its semicolons. The build's own record
# of dpkg-buildflags' hardening flags (cmake/Hardening.cmake); debhelper gives them to the
# compiler through CXXFLAGS.
string(REPLACE "\\;" ";" flags "${CMAKE_MATCH_1}")
if(NOT flags MATCHES "-D_FORTIFY_SOURCE=[1-9]" OR NOT flags MATCHES "-fstack-protector")
    message(FATAL_ERROR "check_hardening: the package was built without the hardening flags "
                        "(got '${flags}'); is dpkg-buildflags (dpkg-dev) there?")
endif()

file(READ ${build}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(failures 0)
foreach(index RANGE ${last})
    string(JSON command GET "${commands}" ${index} command)
    string(JSON source GET "${commands}" ${index} file)
    separate_arguments(words UNIX_COMMAND "${command}")
    foreach(flag IN LISTS flags)
        if(NOT flag IN_LIST words)
            message(SEND_ERROR "check_hardening: ${source} is compiled without ${flag}")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "check_hardening: ${failures} missing flag(s)")
endif()
list(JOIN flags " " flags)
message(STATUS "check_hardening: all ${count} sources compiled with ${flags}")

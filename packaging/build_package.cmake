# Builds the Debian package as the README says, in a folder of its own: the package preset,
# configured into PACKAGE_DIR/build, built, and packed there.
#
# cmake -D SOURCE_DIR=<top of the sources> -D PACKAGE_DIR=<folder to make>
#       [-D HOMEPAGE_URL=<url>] [-D SCREENSHOT_URL=<url>] [-D JOBS=<n>]
#       -P build_package.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS SOURCE_DIR PACKAGE_DIR)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "build_package: -D ${required}=... is missing")
    endif()
endforeach()
if(NOT JOBS)
    set(JOBS 1)
endif()

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "build_package: ${command} failed (${result})")
    endif()
endfunction()

file(REMOVE_RECURSE ${PACKAGE_DIR})
set(build ${PACKAGE_DIR}/build)
run(${CMAKE_COMMAND} --preset package -B ${build} -Wno-dev
    "-DVELMORA_HOMEPAGE_URL=${HOMEPAGE_URL}" "-DVELMORA_SCREENSHOT_URL=${SCREENSHOT_URL}")
run(${CMAKE_COMMAND} --build ${build} -j ${JOBS})
run(${CMAKE_CPACK_COMMAND} --config ${build}/CPackConfig.cmake -B ${build})
file(GLOB packages ${build}/velmora_*.deb)
message(STATUS "build_package: made ${packages}")

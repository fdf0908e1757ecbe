# The Debian package's tests: package_build makes the package as the README says (the package
# preset) in a folder of this build, and the others check what it made: its tree and fields,
# lintian's verdict, and the hardening of the program in it. Included by CMakeLists.txt here.

# A sanitizer build's suite would only build the same package again, unsanitized.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    message(STATUS "packaging: the package tests are left out of a sanitizer build")
    return()
endif()

set(package_dir ${CMAKE_CURRENT_BINARY_DIR}/package)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    set(arch unknown)
endif()
set(package_file ${package_dir}/build/velmora_${PROJECT_VERSION}_${arch}.deb)

# A test whose tool is missing says so and counts as skipped, not passed.
function(velmora_skipped_test name tool debian_package)
    add_test(NAME ${name} COMMAND sh -c "echo '${name}: ${tool} not found; apt-get install ${debian_package}'; exit 77")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(LINTIAN lintian)
find_program(HARDENING_CHECK hardening-check)

if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
    velmora_skipped_test(package_build "dpkg-deb or dpkg-shlibdeps" dpkg-dev)
    return()
endif()

# With a web page and a screenshot address (one with an ampersand, which XML escapes), so the
# package shows the elements the plain build leaves out.
set(package_homepage "https://games.example.org/velmora/")
set(package_screenshot "https://games.example.org/velmora/board.png?width=383&height=242")
add_test(NAME package_build
         COMMAND ${CMAKE_COMMAND}
                 -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -D PACKAGE_DIR=${package_dir}
                 -D HOMEPAGE_URL=${package_homepage}
                 -D SCREENSHOT_URL=${package_screenshot}
                 -D JOBS=8
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/build_package.cmake)
# It compiles the program again, in 8 jobs.
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP velmora_package PROCESSORS 8)

add_test(NAME package_contents
         COMMAND ${CMAKE_COMMAND}
                 -D DEB=${package_file}
                 -D PREFIX=${package_dir}/contents
                 -D BINDIR=games
                 -D HOMEPAGE_URL=${package_homepage}
                 -D SCREENSHOT_URL=${package_screenshot}
                 -D DPKG_PARSECHANGELOG=${DPKG_PARSECHANGELOG}
                 ${tree_args}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/check_install_tree.cmake)
set_tests_properties(package_contents PROPERTIES FIXTURES_REQUIRED velmora_package)

if(LINTIAN)
    # Any tag down to the pedantic ones fails the test, unless an override in the package,
    # with its reason, accepts it (there is none today).
    add_test(NAME package_lintian
             COMMAND ${LINTIAN} --fail-on error,warning,info,pedantic --display-level ">=pedantic"
                                --display-experimental --info ${package_file})
    set_tests_properties(package_lintian PROPERTIES FIXTURES_REQUIRED velmora_package)
else()
    velmora_skipped_test(package_lintian lintian lintian)
endif()

if(HARDENING_CHECK)
    add_test(NAME package_hardening
             COMMAND ${CMAKE_COMMAND}
                     -D HARDENING_CHECK=${HARDENING_CHECK}
                     -D PACKAGE_DIR=${package_dir}
                     -D DEB=${package_file}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/check_hardening.cmake)
    set_tests_properties(package_hardening PROPERTIES FIXTURES_REQUIRED velmora_package)
else()
    velmora_skipped_test(package_hardening hardening-check devscripts)
endif()

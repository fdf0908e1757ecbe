# The Debian package's tests: package_build makes the source and binary packages as the README
# says (scripts/package, dpkg-buildpackage from debian/) in a folder of this build, and the
# others check what it made: the binary package's tree and fields, the source tarball's files,
# lintian's verdict on both, the hardening of the program, and the menu texts in every
# language. Included by CMakeLists.txt here.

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
set(package_file ${package_dir}/velmora_${PROJECT_VERSION}_${arch}.deb)
set(package_changes ${package_dir}/velmora_${PROJECT_VERSION}_${arch}.changes)
set(package_tarball ${package_dir}/velmora_${PROJECT_VERSION}.tar.xz)
# The copy of the sources dpkg-buildpackage built in.
set(package_sources ${package_dir}/velmora-${PROJECT_VERSION})

# A test whose tool is missing says so and counts as skipped, not passed.
function(velmora_skipped_test name tool debian_package)
    add_test(NAME ${name} COMMAND sh -c "echo '${name}: ${tool} not found; apt-get install ${debian_package}'; exit 77")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS package)
endfunction()

find_program(DPKG_BUILDPACKAGE dpkg-buildpackage)
find_program(DH dh)
find_program(LINTIAN lintian)
find_program(HARDENING_CHECK hardening-check)
find_program(GIT git)

if(NOT DPKG_BUILDPACKAGE OR NOT DH)
    velmora_skipped_test(package_build "dpkg-buildpackage or dh" "dpkg-dev debhelper")
    return()
endif()

# Which folders scripts/package builds into, and which it refuses, each tried from a scratch
# tree of its own.
find_program(VELMORA_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(VELMORA_DEBIAN_PYTHON)
    add_test(NAME package_folder
             COMMAND ${VELMORA_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/check_package_folder.py
                     ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/package-folder)
endif()

add_test(NAME package_build COMMAND ${PROJECT_SOURCE_DIR}/scripts/package ${package_dir})
# It compiles the program again, in 8 jobs.
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP velmora_package PROCESSORS 8
                                              ENVIRONMENT JOBS=8)

add_test(NAME package_contents
         COMMAND ${CMAKE_COMMAND}
                 -D DEB=${package_file}
                 -D PREFIX=${package_dir}/contents
                 -D BINDIR=games
                 -D DPKG_PARSECHANGELOG=${DPKG_PARSECHANGELOG}
                 ${tree_args}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/check_install_tree.cmake)
set_tests_properties(package_contents PROPERTIES FIXTURES_REQUIRED velmora_package)

if(LINTIAN)
    # The source package and every binary one: any tag down to the pedantic ones fails the
    # test, unless an override in debian/velmora.lintian-overrides, with its reason, accepts
    # it (there is none today), but for what check_lintian.cmake accepts, each while its cause
    # lasts.
    add_test(NAME package_lintian
             COMMAND ${CMAKE_COMMAND}
                     -D LINTIAN=${LINTIAN}
                     -D CHANGES=${package_changes}
                     -D DEB=${package_file}
                     -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
                     -D SCRATCH=${package_dir}/lintian
                     -D APPSTREAMCLI=${APPSTREAMCLI}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/check_lintian.cmake)
    set_tests_properties(package_lintian PROPERTIES FIXTURES_REQUIRED velmora_package)
else()
    velmora_skipped_test(package_lintian lintian lintian)
endif()

if(HARDENING_CHECK)
    add_test(NAME package_hardening
             COMMAND ${CMAKE_COMMAND}
                     -D HARDENING_CHECK=${HARDENING_CHECK}
                     -D SOURCES=${package_sources}
                     -D DEB=${package_file}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/check_hardening.cmake)
    set_tests_properties(package_hardening PROPERTIES FIXTURES_REQUIRED velmora_package)
else()
    velmora_skipped_test(package_hardening hardening-check devscripts)
endif()

# The source tarball holds the tree's files, and no build folder or .git.
add_test(NAME package_source
         COMMAND ${CMAKE_COMMAND}
                 -D TARBALL=${package_tarball}
                 -D TOP=velmora-${PROJECT_VERSION}
                 -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -D GIT=${GIT}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/check_source_package.cmake)
set_tests_properties(package_source PROPERTIES FIXTURES_REQUIRED velmora_package)

# A desktop in each language shows the packaged menu entry's texts in it (LANGUAGE=de: German).
# Debian's own interpreter, the one python3-gi is for, whatever python3 comes first on the PATH.
find_program(VELMORA_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(VELMORA_DEBIAN_PYTHON)
    set(tree ${package_dir}/menu-language)
    add_test(NAME package_menu_language
             COMMAND sh -c "rm -rf \"$1\" && dpkg-deb --extract \"$2\" \"$1\" && shift 2 && exec \"$@\""
                     sh ${tree} ${package_file}
                     ${VELMORA_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/check_menu_language.py
                     ${tree}/usr/share/applications/${VELMORA_APP_ID}.desktop
                     ${VELMORA_DESKTOP_SOURCE} ${PROJECT_SOURCE_DIR}/po)
    set_tests_properties(package_menu_language PROPERTIES FIXTURES_REQUIRED velmora_package
                                                          SKIP_RETURN_CODE 77)
else()
    velmora_skipped_test(package_menu_language /usr/bin/python3 python3-gi)
endif()

# Labelled, so that the package's own build leaves them out (they would build it again inside
# its build): debian/rules runs the suite without them.
foreach(name IN ITEMS package_folder package_build package_contents package_lintian package_hardening
                      package_source package_menu_language)
    if(TEST ${name})
        set_tests_properties(${name} PROPERTIES LABELS package)
    endif()
endforeach()

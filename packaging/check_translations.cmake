# Checks the translations in po/: LINGUAS lists exactly the catalogues there, the template is
# what the desktop entry and the metainfo hold now, every catalogue translates every message
# (none left out or fuzzy) and passes msgfmt's checks, and the merged entry and metainfo carry
# every language.
#
# cmake -D SOURCE_DIR=<top of the sources> -D VERSION=<x.y.z.w> -D SCRATCH=<folder to make>
#       -D DESKTOP=<merged desktop entry template> -D METAINFO=<merged metainfo>
#       -P check_translations.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS SOURCE_DIR VERSION SCRATCH DESKTOP METAINFO)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "check_translations: -D ${required}=... is missing")
    endif()
endforeach()

set(failures 0)
macro(fail)
    string(JOIN "" _text ${ARGN})
    message(SEND_ERROR "translations: ${_text}")
    math(EXPR failures "${failures} + 1")
endmacro()

set(po ${SOURCE_DIR}/po)
file(STRINGS ${po}/LINGUAS languages REGEX "^[^#]")
file(GLOB catalogues RELATIVE ${po} ${po}/*.po)
list(TRANSFORM catalogues REPLACE "\\.po$" "")
foreach(language IN LISTS catalogues)
    if(NOT language IN_LIST languages)
        fail("po/${language}.po is not in po/LINGUAS, so the build leaves it out")
    endif()
endforeach()
foreach(language IN LISTS languages)
    if(NOT language IN_LIST catalogues)
        fail("po/LINGUAS names ${language}, but there is no po/${language}.po")
    endif()
endforeach()

# The template as the sources give it now, against the one kept (both ways: a new text, and
# one no longer there).
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${SOURCE_DIR} -D VERSION=${VERSION}
                        -D OUTPUT=${SCRATCH}/velmora.pot
                        -P ${CMAKE_CURRENT_LIST_DIR}/update_pot.cmake
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "translations: cannot write the template from the sources")
endif()
foreach(pair IN ITEMS "${po}/velmora.pot|${SCRATCH}/velmora.pot"
                      "${SCRATCH}/velmora.pot|${po}/velmora.pot")
    string(REPLACE "|" ";" pair "${pair}")
    execute_process(COMMAND msgcmp --use-untranslated ${pair} RESULT_VARIABLE result
                    ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        fail("po/velmora.pot is not what the sources hold now (cmake --build <build> --target "
             "velmora_pot, then msgmerge --update each catalogue):\n${error}")
        break()
    endif()
endforeach()

foreach(language IN LISTS languages)
    if(NOT EXISTS ${po}/${language}.po)
        continue()
    endif()
    # Every message of the template translated, none fuzzy.
    execute_process(COMMAND msgcmp ${po}/${language}.po ${po}/velmora.pot
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        fail("po/${language}.po does not translate every message:\n${error}")
    endif()
    execute_process(COMMAND msgfmt --check -o /dev/null ${po}/${language}.po
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        fail("po/${language}.po fails msgfmt --check:\n${error}")
    endif()
endforeach()

# Each language's lines in the merged files: three in the entry, the summary and both
# paragraphs in the metainfo.
file(READ ${DESKTOP} desktop)
file(READ ${METAINFO} metainfo)
foreach(language IN LISTS languages)
    foreach(key IN ITEMS GenericName Comment Keywords)
        if(NOT desktop MATCHES "\n${key}\\[${language}\\]=[^\n]+")
            fail("the merged desktop entry has no ${key}[${language}]")
        endif()
    endforeach()
    # A language with a region is written as gettext names it (pt_BR) up to gettext 0.22, and
    # as XML's language tags have it (pt-BR) from 0.23 on; either is right, nothing else is.
    string(REPLACE "_" "-" tag "${language}")
    string(REGEX MATCHALL "xml:lang=\"(${language}|${tag})\"" found "${metainfo}")
    list(LENGTH found count)
    if(NOT count EQUAL 3)
        fail("the merged metainfo has ${count} texts in ${language}, not 3")
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "translations: ${failures} problem(s)")
endif()
list(JOIN languages " " languages)
message(STATUS "translations: complete in ${languages}")

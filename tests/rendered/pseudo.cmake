# The pseudo-language's catalogue from the template: every text its own English (msgen), then
# marked and lengthened (pseudo.py, through msgfilter).
#
# cmake -D TEMPLATE=<velmora.pot> -D OUTPUT=<xx.po> -D MSGEN=... -D MSGFILTER=... -D FILTER=<pseudo.py>
#       -D PYTHON=<python3> -P pseudo.cmake

cmake_minimum_required(VERSION 3.25)

# The template names no charset; the texts are UTF-8.
file(READ ${TEMPLATE} text)
string(REPLACE "charset=CHARSET" "charset=UTF-8" text "${text}")
string(REPLACE "nplurals=INTEGER; plural=EXPRESSION;" "nplurals=2; plural=(n != 1);" text "${text}")
file(WRITE ${OUTPUT}.pot "${text}")
execute_process(COMMAND ${MSGEN} -o ${OUTPUT}.en ${OUTPUT}.pot RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pseudo: msgen failed")
endif()
# gettext 0.23's msgen names the plainest character set that holds the texts, ASCII; the
# marks the filter adds are UTF-8, a superset.
file(READ ${OUTPUT}.en text)
string(REPLACE "charset=ASCII" "charset=UTF-8" text "${text}")
file(WRITE ${OUTPUT}.en "${text}")
# msgfilter hands the filter each text in the locale's character set: in the C locale of a bare
# build machine that is ASCII, which the marks are not.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
                        ${MSGFILTER} --keep-header -i ${OUTPUT}.en -o ${OUTPUT}
                        ${PYTHON} -X utf8 ${FILTER}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pseudo: msgfilter failed")
endif()

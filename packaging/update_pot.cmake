# Writes the translation template: every text the game shows, names for a screen reader or says
# (each written through tr() in forms/, game/, program/ and qt/), the desktop entry's
# GenericName, Comment and Keywords, and the metainfo's summary and description (what the
# metainfo marks translate="no" stays out).
#
# cmake -D SOURCE_DIR=<top of the sources> -D VERSION=<x.y.z.w> -D OUTPUT=<file.pot>
#       -P update_pot.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS SOURCE_DIR VERSION OUTPUT)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "update_pot: -D ${required}=... is missing")
    endif()
endforeach()

find_program(XGETTEXT xgettext REQUIRED)
# appstream's rules for metainfo files; xgettext would not know them by the .in name.
find_file(METAINFO_ITS metainfo.its PATHS /usr/share/gettext/its NO_DEFAULT_PATH REQUIRED)

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "update_pot: ${command} failed (${result})")
    endif()
endfunction()

# Relative paths, so the references in the template do not name this checkout.
set(common --from-code=UTF-8 --package-name=velmora --package-version=${VERSION}
           --msgid-bugs-address=kivra@example.org --add-comments=Translators --sort-by-file --output=${OUTPUT})
# The name VelMora is the game's and stays as it is in every language.
# The game's own texts first: tr(text), and tr(singular, plural, n) for a count. --qt marks
# %1 and %n, so that msgfmt --check finds a translation that lost one.
file(GLOB game_sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/forms/*.cpp ${SOURCE_DIR}/game/*.cpp
     ${SOURCE_DIR}/program/*.cpp ${SOURCE_DIR}/qt/*.cpp)
list(SORT game_sources)
run(${XGETTEXT} ${common} --language=C++ --qt --keyword= --keyword=tr:1,1t --keyword=tr:1,2,3t
    ${game_sources})
run(${XGETTEXT} ${common} --join-existing --language=Desktop --keyword --keyword=GenericName --keyword=Comment
    --keyword=Keywords packaging/org.kivra.VelMora.desktop.in)
run(${XGETTEXT} ${common} --join-existing --its=${METAINFO_ITS}
    packaging/org.kivra.VelMora.metainfo.xml.in)
# The date of writing would make every run differ from the file kept in po/; xgettext's
# placeholder title and copyright say the project's own.
file(READ ${OUTPUT} text)
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\\\\n\"\n" "" text "${text}")
string(REPLACE "# SOME DESCRIPTIVE TITLE.\n"
       "# VelMora's texts: the game's own, its menu entry's and its software catalogue's.\n" text "${text}")
string(REPLACE "# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER\n"
       "# Copyright (C) 2026 Kivra and the VelMora developers\n" text "${text}")
string(REGEX REPLACE "# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR.\n" "" text "${text}")
file(WRITE ${OUTPUT} "${text}")

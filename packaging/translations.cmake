# The translations of the desktop entry and the metainfo, kept as gettext catalogues in po/
# (velmora.pot, one NAME.po a language, LINGUAS) and merged by gettext's own msgfmt: its
# --desktop mode writes Key[lang]= lines, its --xml mode xml:lang elements by appstream's
# rules for metainfo files.

set(VELMORA_PO_DIR ${PROJECT_SOURCE_DIR}/po)
find_program(MSGFMT msgfmt)
if(NOT MSGFMT)
    message(FATAL_ERROR "packaging: msgfmt not found; apt-get install gettext")
endif()
# msgfmt --xml finds the rules by the template's name; without them it would stop.
find_file(VELMORA_METAINFO_ITS metainfo.its PATHS /usr/share/gettext/its NO_DEFAULT_PATH)
if(NOT VELMORA_METAINFO_ITS)
    message(FATAL_ERROR "packaging: appstream's gettext rules for metainfo files "
                        "(/usr/share/gettext/its/metainfo.its) not found; apt-get install appstream")
endif()

file(STRINGS ${VELMORA_PO_DIR}/LINGUAS VELMORA_LANGUAGES REGEX "^[^#]")
set(VELMORA_CATALOGUES)
foreach(language IN LISTS VELMORA_LANGUAGES)
    list(APPEND VELMORA_CATALOGUES ${VELMORA_PO_DIR}/${language}.po)
endforeach()

# MODE is desktop or xml; every language of LINGUAS goes into OUTPUT.
function(velmora_merge_translations mode template output)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${MSGFMT} --${mode} --template=${template} -d ${VELMORA_PO_DIR}
                               -o ${output}
                       DEPENDS ${template} ${VELMORA_PO_DIR}/LINGUAS ${VELMORA_CATALOGUES}
                       COMMENT "Merging the translations into ${output}"
                       VERBATIM)
endfunction()

# After a text changes in the game, the desktop entry or the metainfo: cmake --build build --target
# velmora_pot, then msgmerge --update each po/NAME.po po/velmora.pot for the translators.
add_custom_target(velmora_pot
                  COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
                          -D VERSION=${PROJECT_VERSION} -D OUTPUT=${VELMORA_PO_DIR}/velmora.pot
                          -P ${CMAKE_CURRENT_SOURCE_DIR}/update_pot.cmake
                  COMMENT "Writing po/velmora.pot from the game's sources, the desktop entry and the metainfo"
                  VERBATIM)

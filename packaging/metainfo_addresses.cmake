# The metainfo's web page and screenshot elements, for @VELMORA_METAINFO_ADDRESSES@, and its
# languages, for @VELMORA_METAINFO_LANGUAGES@. The addresses go into XML; an element whose
# address is empty is left out rather than pointing nowhere. Included by CMakeLists.txt here
# and by check_metainfo_addresses.cmake.

function(velmora_xml_text text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(velmora_metainfo_addresses homepage_url screenshot_url out)
    set(addresses "")
    if(homepage_url)
        velmora_xml_text("${homepage_url}" homepage)
        string(APPEND addresses "\n  <url type=\"homepage\">${homepage}</url>\n")
    endif()
    if(screenshot_url)
        velmora_xml_text("${screenshot_url}" screenshot)
        string(JOIN "\n" screenshots
            ""
            "  <screenshots>"
            "    <screenshot type=\"default\">"
            "      <caption>The board window above the status card, after the first dart</caption>"
            "      <image>${screenshot}</image>"
            "    </screenshot>"
            "  </screenshots>"
            "")
        string(APPEND addresses "${screenshots}")
    endif()
    set(${out} "${addresses}" PARENT_SCOPE)
endfunction()

# English, the game's own, and each language of po/LINGUAS, complete (the translations check
# holds every catalogue to that).
function(velmora_metainfo_languages linguas out)
    file(STRINGS ${linguas} languages REGEX "^[^#]")
    set(elements "    <lang>en</lang>")
    foreach(language IN LISTS languages)
        string(APPEND elements "\n    <lang percentage=\"100\">${language}</lang>")
    endforeach()
    set(${out} "${elements}" PARENT_SCOPE)
endfunction()

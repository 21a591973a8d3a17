# What the package says about its releases and its licenses, made from the files of the tree
# when the build is configured: CHANGELOG.md gives the Debian changelog and the releases of the
# AppStream data, .reuse/dep5 and LICENSES/ give the Debian copyright file.

# Reads the changelog: sets SOREL_RELEASES (the versions, newest first) and, for each version V,
# SOREL_RELEASE_DATE_<V> (YYYY-MM-DD) and SOREL_RELEASE_LINES_<V> (its item lines as written:
# "- " opens an item, two spaces continue it). Fails on a line it cannot place.
function(sorel_read_changelog file)
    # One list entry a line; characters that CMake's lists take apart are held as stand-ins
    # until the lines are written out (sorel_changelog_text).
    file(READ ${file} text)
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<open-bracket>" text "${text}")
    string(REPLACE "]" "<close-bracket>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(versions)
    set(version)
    foreach(line IN LISTS lines)
        if(line MATCHES "^## ([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            set(version ${CMAKE_MATCH_1})
            list(APPEND versions ${version})
            set(SOREL_RELEASE_DATE_${version} ${CMAKE_MATCH_3} PARENT_SCOPE)
            set(release_lines_${version})
        elseif(line MATCHES "^#")
            if(version)
                message(FATAL_ERROR "${file}: a release heading reads '## VERSION (YYYY-MM-DD)', not '${line}'")
            endif()
        elseif(version AND line MATCHES "^(- |  )[^ ]")
            sorel_changelog_text("${line}" written)
            string(LENGTH "${written}" length)
            if(length GREATER 78)
                message(FATAL_ERROR "${file}: longer than 78 characters: ${written}")
            endif()
            if(line MATCHES "^  " AND NOT release_lines_${version})
                message(FATAL_ERROR "${file}: ${version} continues an item it has not begun: ${line}")
            endif()
            list(APPEND release_lines_${version} "${line}")
        elseif(version AND NOT line STREQUAL "")
            message(FATAL_ERROR "${file}: an item line starts with '- ' or two spaces: ${line}")
        endif()
    endforeach()
    if(NOT versions)
        message(FATAL_ERROR "${file}: no release")
    endif()
    foreach(version IN LISTS versions)
        if(NOT release_lines_${version})
            message(FATAL_ERROR "${file}: release ${version} says nothing")
        endif()
        set(SOREL_RELEASE_LINES_${version} "${release_lines_${version}}" PARENT_SCOPE)
    endforeach()
    set(SOREL_RELEASES ${versions} PARENT_SCOPE)
endfunction()

# A line of the changelog as it was written.
function(sorel_changelog_text line out)
    string(REPLACE "<semicolon>" ";" line "${line}")
    string(REPLACE "<open-bracket>" "[" line "${line}")
    string(REPLACE "<close-bracket>" "]" line "${line}")
    set(${out} "${line}" PARENT_SCOPE)
endfunction()

# A date YYYY-MM-DD as the Debian changelog writes it: "Sun, 13 Dec 2026 00:00:00 +0000".
function(sorel_debian_date date out)
    string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" ignored ${date})
    set(year ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(day ${CMAKE_MATCH_3})
    # Zeller's congruence: 0 is Saturday.
    set(m ${month})
    set(y ${year})
    if(m LESS 3)
        math(EXPR m "${m} + 12")
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} % 100 + (${y} % 100) / 4 + (${y} / 100) / 4 + 5 * (${y} / 100)) % 7")
    set(weekdays Sat Sun Mon Tue Wed Thu Fri)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    if(day LESS 10)
        set(day "0${day}")
    endif()
    set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# The Debian changelog of the (native) package, one entry a release, newest first.
function(sorel_debian_changelog package distribution maintainer out)
    set(text)
    foreach(version IN LISTS SOREL_RELEASES)
        string(APPEND text "${package} (${version}) ${distribution}; urgency=medium\n\n")
        foreach(line IN LISTS SOREL_RELEASE_LINES_${version})
            sorel_changelog_text("${line}" line)
            if(line MATCHES "^- (.*)")
                string(APPEND text "  * ${CMAKE_MATCH_1}\n")
            else()
                string(APPEND text "  ${line}\n")
            endif()
        endforeach()
        sorel_debian_date(${SOREL_RELEASE_DATE_${version}} date)
        string(APPEND text "\n -- ${maintainer}  ${date}\n\n")
    endforeach()
    string(REGEX REPLACE "\n\n$" "\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The <releases> of the AppStream data, each with its items as a list.
function(sorel_appstream_releases out)
    set(xml "  <releases>\n")
    foreach(version IN LISTS SOREL_RELEASES)
        string(APPEND xml "    <release version=\"${version}\" date=\"${SOREL_RELEASE_DATE_${version}}\">\n"
                          "      <description>\n        <ul>\n")
        set(item)
        foreach(line IN LISTS SOREL_RELEASE_LINES_${version} ITEMS "- ")
            if(line MATCHES "^- (.*)")
                if(item)
                    sorel_changelog_text("${item}" item)
                    string(REPLACE "&" "&amp;" item "${item}")
                    string(REPLACE "<" "&lt;" item "${item}")
                    string(REPLACE ">" "&gt;" item "${item}")
                    string(APPEND xml "          <li>${item}</li>\n")
                endif()
                set(item "${CMAKE_MATCH_1}")
            else()
                string(STRIP "${line}" line)
                string(APPEND item " ${line}")
            endif()
        endforeach()
        string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
    endforeach()
    string(APPEND xml "  </releases>")
    set(${out} "${xml}" PARENT_SCOPE)
endfunction()

# A license text as the body of a paragraph of a Debian copyright file: each line indented by
# one space, an empty line as " .".
function(sorel_copyright_body file out)
    file(READ ${file} body)
    string(REGEX REPLACE "[ \t\r]+\n" "\n" body "${body}")
    string(REGEX REPLACE "^\n+" "" body "${body}")
    string(REGEX REPLACE "\n+$" "" body "${body}")
    string(REPLACE "\n" "\n " body " ${body}")
    # Each empty line now holds a single space; twice, as one replacement skips its neighbor.
    foreach(pass 1 2)
        string(REPLACE "\n \n" "\n .\n" body "${body}")
    endforeach()
    set(${out} "${body}\n" PARENT_SCOPE)
endfunction()

# The Debian copyright file: the paragraphs of .reuse/dep5, then one paragraph a license, with
# the full text of those Debian does not keep in /usr/share/common-licenses.
function(sorel_debian_copyright source out)
    file(READ ${source}/.reuse/dep5 text)
    string(REGEX REPLACE "\n+$" "\n" text "${text}")
    string(APPEND text "
License: GPL-3.0-or-later
 This program is free software: you can redistribute it and/or modify it under
 the terms of the GNU General Public License as published by the Free Software
 Foundation, either version 3 of the License, or (at your option) any later
 version.
 .
 On Debian systems, the complete text of the GNU General Public License
 version 3 can be found in \"/usr/share/common-licenses/GPL-3\".

License: CC0-1.0
 On Debian systems, the complete text of the Creative Commons CC0 1.0
 Universal license can be found in \"/usr/share/common-licenses/CC0-1.0\".
")
    foreach(license CC-BY-SA-4.0 MIT)
        sorel_copyright_body(${source}/LICENSES/${license}.txt body)
        string(APPEND text "\nLicense: ${license}\n${body}")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes a generated file only when its content changes, so that what is made from it is not
# made again at every configuration.
function(sorel_write_if_changed path content)
    if(EXISTS ${path})
        file(READ ${path} old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${path} "${content}")
endfunction()

# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# The release history is packaging/changelog, a Debian changelog written out as it
# ships: each entry names a version, its notes ("  * ..." items) and its date. A release
# adds an entry on top (script/release) and changes none below it. The top-level
# CMakeLists.txt takes the project's version from the top entry; here the AppStream
# releases are made from all of them, and the latest entry's date is read for the
# build's time.

# The day of a changelog trailer line " -- Maintainer  Thu, 24 Dec 2026 05:22:23 +0000",
# as YYYY-MM-DD; given a third name, also its time in seconds since 1970, UTC.
function(changelog_trailer_day trailer out)
  if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) \
([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "changelog: no date in the entry's line '${trailer}'")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month EQUAL -1)
    message(FATAL_ERROR "changelog: no month in the entry's line '${trailer}'")
  endif()
  math(EXPR month "${month} + 1")
  if(ARGC GREATER 2)
    # Days since 1970-01-01 of a day of the Gregorian calendar, counted in years that
    # begin in March, so that the leap day is the last day of its year.
    if(month LESS_EQUAL 2)
      math(EXPR march_year "${year} - 1")
    else()
      set(march_year ${year})
    endif()
    math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
    math(EXPR days "${march_year} * 365 + ${march_year} / 4 - ${march_year} / 100 \
+ ${march_year} / 400 + ${day_of_year} - 719468")
    math(EXPR zone "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
    math(EXPR epoch "${days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 \
+ ${CMAKE_MATCH_6} - ${zone}")
    set(${ARGV2} ${epoch} PARENT_SCOPE)
  endif()
  foreach(part month day)
    string(LENGTH ${${part}} digits)
    if(digits EQUAL 1)
      set(${part} 0${${part}})
    endif()
  endforeach()
  set(${out} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()

# The day of a changelog's latest entry; given a third name, also its time (as above).
function(latest_changelog_day changelog out)
  file(STRINGS ${changelog} trailers REGEX "^ -- ")
  if(NOT trailers)
    message(FATAL_ERROR "${changelog}: no entry")
  endif()
  list(GET trailers 0 trailer)
  changelog_trailer_day("${trailer}" day ${ARGN})
  set(${out} ${day} PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${ARGV2} ${${ARGV2}} PARENT_SCOPE)
  endif()
endfunction()

# Text made safe for XML character data.
function(xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# AppStream's <release> elements of every changelog entry, newest first as the changelog
# has them: the version, the day, and the entry's items as the release's notes, a paragraph each (appstream-util wants
# a release's description to begin with one).
function(appstream_releases changelog out)
  # Lines as a CMake list, which a ';' would split and a '[' would join: both stand in
  # for themselves as control characters until a note is written out.
  file(READ ${changelog} text)
  string(ASCII 1 semicolon)
  string(ASCII 2 open_bracket)
  string(ASCII 3 close_bracket)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open_bracket}" text "${text}")
  string(REPLACE "]" "${close_bracket}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(releases "")
  set(version "")
  set(notes "")
  set(item "")
  # The item read so far, closed as a note of the release.
  macro(close_item)
    if(NOT item STREQUAL "")
      xml_text("${item}" item)
      string(REPLACE "${semicolon}" ";" item "${item}")
      string(REPLACE "${open_bracket}" "[" item "${item}")
      string(REPLACE "${close_bracket}" "]" item "${item}")
      string(APPEND notes "        <p>${item}</p>\n")
      set(item "")
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    if(line MATCHES "^olmiron \\(([^)]+)\\) ")
      set(version ${CMAKE_MATCH_1})
      set(notes "")
    elseif(line MATCHES "^  \\* (.*)$")
      close_item()
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +(.*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- ")
      close_item()
      if(version STREQUAL "" OR notes STREQUAL "")
        message(FATAL_ERROR "${changelog}: an entry without a version or notes, ending '${line}'")
      endif()
      changelog_trailer_day("${line}" day)
      string(APPEND releases "    <release version=\"${version}\" date=\"${day}\">\n"
                             "      <description>\n${notes}"
                             "      </description>\n    </release>\n")
      set(version "")
    endif()
  endforeach()
  string(REGEX REPLACE "\n$" "" releases "${releases}")
  set(${out} "${releases}" PARENT_SCOPE)
endfunction()

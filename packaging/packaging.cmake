# The Debian package: `cpack -G DEB` in the build folder writes
# olmiron_<version>_amd64.deb, installing into /usr, with its dependencies computed by
# dpkg-shlibdeps and the documents Debian wants beside every package.
# Only the desktop program is packaged.
if(NOT OLMIRON_BUILD_APP)
  return()
endif()
include(GNUInstallDirs)

set(OLMIRON_PACKAGE_MAINTAINER "Brakkenwold <olmiron@users.noreply.invalid>"
    CACHE STRING "The Maintainer field of the Debian package and of its changelog")
# The project has no site yet. Until it has one, the address is under .invalid, a name
# reserved never to resolve, as the maintainer's is: the validators want a homepage, and
# a guessed real address could send users to somebody else's site. A release sets it.
set(OLMIRON_HOMEPAGE "https://olmiron.invalid/"
    CACHE STRING "The project's homepage: the AppStream data's and the Debian package's")
# It goes into XML and a control field as it is, and CMake would split it at a ';'.
if(NOT OLMIRON_HOMEPAGE MATCHES "^https?://[^ \t\r\n<>&;]+$")
  message(FATAL_ERROR "OLMIRON_HOMEPAGE is not an http or https address without spaces, "
                      "<, >, & or ;: '${OLMIRON_HOMEPAGE}'")
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brakkenwold")
set(CPACK_PACKAGE_CONTACT ${OLMIRON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${OLMIRON_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts in the window (the entry's context menu) come from Qt's translations,
# which no library dependency brings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
# Without an X server, Qt needs its Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
# The desktop entry runs the program through sh, which Essential: yes already gives.
# CPack puts the summary on the Description line and this text below it; a semicolon
# would split the value into a list, so there is none.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-level Markov chain toy with a Russian desktop window")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[Olmiron builds a Markov chain from the words of a text and, at the press of a
button, walks it to make a sequence of nine words. The first chain comes from
a built-in Russian text, and it can be rebuilt from any text typed into the
window.
Started from a terminal, it writes a detailed trace of every step to standard
output. Started from the menu, it writes nothing there.]])

# /usr/share/doc/olmiron: the copyright file as it is, and the changelog compressed the
# way Debian keeps it (gzip -9, no name or time stamp inside), as is the manual page.
# The changelog's latest entry is this version's, which it takes from project(); a new
# version gets a new entry on top, with the date it is made.
set(OLMIRON_DOC_STAGING ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${OLMIRON_DOC_STAGING}/changelog @ONLY)

# The day of a Debian changelog's latest entry, as YYYY-MM-DD, read from the entry's
# trailer line " -- Maintainer  Thu, 24 Dec 2026 05:22:23 +0000" as it is written there.
function(latest_changelog_day changelog out)
  file(STRINGS ${changelog} trailers REGEX "^ -- ")
  list(GET trailers 0 trailer)
  if(NOT trailer MATCHES
     "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) [0-9:]+ [-+][0-9]+$")
    message(FATAL_ERROR "${changelog}: no date in the latest entry's line '${trailer}'")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month EQUAL -1)
    message(FATAL_ERROR "${changelog}: no month in the latest entry's line '${trailer}'")
  endif()
  math(EXPR month "${month} + 1")
  foreach(part month day)
    string(LENGTH ${${part}} digits)
    if(digits EQUAL 1)
      set(${part} 0${${part}})
    endif()
  endforeach()
  set(${out} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()

# The AppStream data names one release, this one: the version from project() and the
# day of the changelog's latest entry.
latest_changelog_day(${CMAKE_CURRENT_LIST_DIR}/changelog.in OLMIRON_RELEASE_DATE)
set(OLMIRON_METAINFO ${OLMIRON_DOC_STAGING}/ru.olmiron.olmiron.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/app/ru.olmiron.olmiron.metainfo.xml.in ${OLMIRON_METAINFO} @ONLY)
install(FILES ${OLMIRON_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

find_program(GZIP_PROGRAM gzip REQUIRED)
set(OLMIRON_MANUAL ${OLMIRON_DOC_STAGING}/olmiron.1)
configure_file(${PROJECT_SOURCE_DIR}/app/olmiron.1.in ${OLMIRON_MANUAL} @ONLY)
add_custom_command(
  OUTPUT ${OLMIRON_DOC_STAGING}/changelog.gz ${OLMIRON_DOC_STAGING}/olmiron.1.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${OLMIRON_DOC_STAGING}/changelog > ${OLMIRON_DOC_STAGING}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${OLMIRON_MANUAL} > ${OLMIRON_DOC_STAGING}/olmiron.1.gz
  DEPENDS ${OLMIRON_DOC_STAGING}/changelog ${OLMIRON_MANUAL}
  COMMENT "Compressing the changelog and the manual page")
add_custom_target(olmiron_package_docs ALL
                  DEPENDS ${OLMIRON_DOC_STAGING}/changelog.gz ${OLMIRON_DOC_STAGING}/olmiron.1.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${OLMIRON_DOC_STAGING}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${OLMIRON_DOC_STAGING}/olmiron.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(CPack)

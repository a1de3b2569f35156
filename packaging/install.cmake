# What `cmake --install` lays out, under a prefix and in the Debian package alike: the
# program, its window icon, the theme icons, the desktop entry, the AppStream data, the
# manual page and the documents. The program and the icons are built in app/.
include(GNUInstallDirs)

# Installed, the window icon lives in the program's data folder, and the desktop entry
# starts the program there, since it reads ailogo.ico from its working directory. The
# theme icons and the AppStream data go where a desktop looks for them.
install(TARGETS olmiron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${OLMIRON_ICON_DIR}/ailogo.ico DESTINATION ${CMAKE_INSTALL_DATADIR}/olmiron)
foreach(size IN LISTS OLMIRON_ICON_SIZES)
  install(FILES ${OLMIRON_ICON_DIR}/olmiron-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME olmiron.png)
endforeach()
install(FILES ${OLMIRON_ICON_DIR}/olmiron.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The entry names absolute paths, so it is written when the prefix is final: at install
# time, which honours `cmake --install --prefix` and DESTDIR.
set(OLMIRON_PACKAGING_STAGING ${CMAKE_BINARY_DIR}/packaging)
set(OLMIRON_DESKTOP_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/olmiron.desktop.in)
set(OLMIRON_DESKTOP_STAGING ${OLMIRON_PACKAGING_STAGING}/install-desktop-entry)
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_desktop_entry.cmake.in
               ${OLMIRON_PACKAGING_STAGING}/install_desktop_entry.cmake @ONLY)
install(SCRIPT ${OLMIRON_PACKAGING_STAGING}/install_desktop_entry.cmake)

# /usr/share/doc/olmiron: the copyright file as it is, and the changelog compressed the
# way Debian keeps it (gzip -9, no name or time stamp inside), as is the manual page.
# The changelog's latest entry is this version's, which it takes from project(); a new
# version gets a new entry on top, with the date it is made.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${OLMIRON_PACKAGING_STAGING}/changelog @ONLY)

# The day of a Debian changelog's latest entry, as YYYY-MM-DD, read from the entry's
# trailer line " -- Maintainer  Thu, 24 Dec 2026 05:22:23 +0000" as it is written there;
# given a third name, also the entry's time in seconds since 1970, UTC.
function(latest_changelog_day changelog out)
  file(STRINGS ${changelog} trailers REGEX "^ -- ")
  list(GET trailers 0 trailer)
  if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) \
([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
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

# The AppStream data names one release, this one: the version from project() and the
# day of the changelog's latest entry.
latest_changelog_day(${CMAKE_CURRENT_LIST_DIR}/changelog.in OLMIRON_RELEASE_DATE)
set(OLMIRON_METAINFO ${OLMIRON_PACKAGING_STAGING}/ru.olmiron.olmiron.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ru.olmiron.olmiron.metainfo.xml.in ${OLMIRON_METAINFO} @ONLY)
install(FILES ${OLMIRON_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

find_program(GZIP_PROGRAM gzip REQUIRED)
set(OLMIRON_MANUAL ${OLMIRON_PACKAGING_STAGING}/olmiron.1)
configure_file(${CMAKE_CURRENT_LIST_DIR}/olmiron.1.in ${OLMIRON_MANUAL} @ONLY)
add_custom_command(
  OUTPUT ${OLMIRON_PACKAGING_STAGING}/changelog.gz ${OLMIRON_PACKAGING_STAGING}/olmiron.1.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${OLMIRON_PACKAGING_STAGING}/changelog > ${OLMIRON_PACKAGING_STAGING}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${OLMIRON_MANUAL} > ${OLMIRON_PACKAGING_STAGING}/olmiron.1.gz
  DEPENDS ${OLMIRON_PACKAGING_STAGING}/changelog ${OLMIRON_MANUAL}
  COMMENT "Compressing the changelog and the manual page")
add_custom_target(olmiron_package_docs ALL
                  DEPENDS ${OLMIRON_PACKAGING_STAGING}/changelog.gz ${OLMIRON_PACKAGING_STAGING}/olmiron.1.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${OLMIRON_PACKAGING_STAGING}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${OLMIRON_PACKAGING_STAGING}/olmiron.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

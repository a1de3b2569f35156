# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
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
          RENAME ru.olmiron.olmiron.png)
endforeach()
install(FILES ${OLMIRON_ICON_DIR}/olmiron.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ru.olmiron.olmiron.svg)

# The entry names absolute paths, so it is written when the prefix is final: at install
# time, which honours `cmake --install --prefix` and DESTDIR.
set(OLMIRON_PACKAGING_STAGING ${CMAKE_BINARY_DIR}/packaging)
set(OLMIRON_DESKTOP_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/ru.olmiron.olmiron.desktop.in)
set(OLMIRON_DESKTOP_STAGING ${OLMIRON_PACKAGING_STAGING}/install-desktop-entry)
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_desktop_entry.cmake.in
               ${OLMIRON_PACKAGING_STAGING}/install_desktop_entry.cmake @ONLY)
install(SCRIPT ${OLMIRON_PACKAGING_STAGING}/install_desktop_entry.cmake)

# /usr/share/doc/olmiron: the copyright file as it is, and the changelog compressed the
# way Debian keeps it (gzip -9, no name or time stamp inside), as is the manual page.
# The changelog is the project's release history, written out as it ships: project()
# takes the version of its latest entry, and the AppStream data lists every entry
# (releases.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/releases.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${OLMIRON_PACKAGING_STAGING}/changelog COPYONLY)
latest_changelog_day(${CMAKE_CURRENT_LIST_DIR}/changelog OLMIRON_RELEASE_DATE)
appstream_releases(${CMAKE_CURRENT_LIST_DIR}/changelog OLMIRON_APPSTREAM_RELEASES)
# The maintainer's address alone, for AppStream's update contact.
if(NOT OLMIRON_PACKAGE_MAINTAINER MATCHES "<([^<>@ ]+@[^<>@ ]+)>$")
  message(FATAL_ERROR "OLMIRON_PACKAGE_MAINTAINER is not 'Name <address>': '${OLMIRON_PACKAGE_MAINTAINER}'")
endif()
set(OLMIRON_UPDATE_CONTACT ${CMAKE_MATCH_1})
set(OLMIRON_METAINFO ${OLMIRON_PACKAGING_STAGING}/ru.olmiron.olmiron.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ru.olmiron.olmiron.metainfo.xml.in ${OLMIRON_METAINFO} @ONLY)
install(FILES ${OLMIRON_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual in English, and in Russian where man looks for it in a Russian locale.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(OLMIRON_MANUAL ${OLMIRON_PACKAGING_STAGING}/olmiron.1)
set(OLMIRON_MANUAL_RU ${OLMIRON_PACKAGING_STAGING}/ru/olmiron.1)
configure_file(${CMAKE_CURRENT_LIST_DIR}/olmiron.1.in ${OLMIRON_MANUAL} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/olmiron.ru.1.in ${OLMIRON_MANUAL_RU} @ONLY)
set(compressed ${OLMIRON_PACKAGING_STAGING}/changelog.gz ${OLMIRON_MANUAL}.gz ${OLMIRON_MANUAL_RU}.gz)
add_custom_command(
  OUTPUT ${compressed}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${OLMIRON_PACKAGING_STAGING}/changelog > ${OLMIRON_PACKAGING_STAGING}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${OLMIRON_MANUAL} > ${OLMIRON_MANUAL}.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${OLMIRON_MANUAL_RU} > ${OLMIRON_MANUAL_RU}.gz
  DEPENDS ${OLMIRON_PACKAGING_STAGING}/changelog ${OLMIRON_MANUAL} ${OLMIRON_MANUAL_RU}
  COMMENT "Compressing the changelog and the manual pages")
add_custom_target(olmiron_package_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${OLMIRON_PACKAGING_STAGING}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${OLMIRON_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${OLMIRON_MANUAL_RU}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)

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
install(FILES ${CMAKE_CURRENT_LIST_DIR}/ru.olmiron.olmiron.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
string(TIMESTAMP OLMIRON_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${OLMIRON_PACKAGING_STAGING}/changelog @ONLY)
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

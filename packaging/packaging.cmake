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

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brakkenwold")
set(CPACK_PACKAGE_CONTACT ${OLMIRON_PACKAGE_MAINTAINER})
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
set(OLMIRON_DOC_STAGING ${CMAKE_BINARY_DIR}/packaging)
string(TIMESTAMP OLMIRON_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${OLMIRON_DOC_STAGING}/changelog @ONLY)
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

# How the desktop program is shipped. install.cmake says what `cmake --install` lays
# out; the rest is the Debian package: `cpack -G DEB` in the build folder writes
# olmiron_<version>_amd64.deb of those files, installing into /usr, with its dependencies
# computed by dpkg-shlibdeps. Only the desktop program is installed and packaged.
if(NOT OLMIRON_BUILD_APP)
  return()
endif()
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

include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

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

include(CPack)

# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# How the desktop program is shipped. install.cmake says what `cmake --install` lays
# out; the rest is the Debian package: `cpack -G DEB` in the build folder writes
# olmiron_<version>_<arch>.deb of those files, installing into /usr, with its dependencies
# computed by dpkg-shlibdeps, and olmiron-dbgsym_<version>_<arch>.ddeb of the program's
# debug info. Only the desktop program is installed and packaged.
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
set(OLMIRON_BUGTRACKER "https://olmiron.invalid/issues"
    CACHE STRING "Where users report bugs: the AppStream data's bug tracker")
# They go into XML and a control field as they are, and CMake would split one at a ';'.
foreach(address OLMIRON_HOMEPAGE OLMIRON_BUGTRACKER)
  if(NOT ${address} MATCHES "^https?://[^ \t\r\n<>&;\"]+$")
    message(FATAL_ERROR "${address} is not an http or https address without spaces, "
                        "<, >, &, \" or ;: '${${address}}'")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brakkenwold")
set(CPACK_PACKAGE_CONTACT ${OLMIRON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${OLMIRON_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program is shipped stripped and its debug info in a package of its own,
# olmiron-dbgsym, as Debian's own builds do: CPack splits it out (objcopy --only-keep-debug
# into /usr/lib/debug/.build-id/) and strips the program itself, so CPACK_STRIP_FILES
# stays off. Before that, strip_comment.cmake drops the compiler's .comment section,
# which only names the compiler.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_comment.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts in the window (the entry's context menu) are Russian with Qt's
# translations, which no library dependency brings; without them the program runs the
# same, those texts in Qt's own English. Without an X server, Qt needs its Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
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

# Two builds of one commit make the same package, bit for bit, wherever, whenever and by
# whomever they run. Every file in it carries one time, SOURCE_DATE_EPOCH: the
# environment's when the build is configured with one, else the time of the source's last
# git commit, else, in a source without git such as a tarball, the time of the
# changelog's latest entry. A cpack run whose environment has SOURCE_DATE_EPOCH takes
# that one instead.
function(source_date_epoch out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(origin "from the environment")
  else()
    latest_changelog_day(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/changelog day epoch)
    set(origin "from the changelog's latest entry")
    find_package(Git QUIET)
    if(Git_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE failed
                      OUTPUT_VARIABLE top ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
      file(REAL_PATH ${PROJECT_SOURCE_DIR} source)
      if(failed AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
        string(STRIP "${error}" error)
        string(APPEND origin ", as git cannot read the checkout: ${error}")
      endif()
      # Only a checkout of this very tree: a tarball unpacked inside another repository
      # must not take that one's commit.
      if(NOT failed AND top STREQUAL source)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE failed
                        OUTPUT_VARIABLE commit_time ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT failed)
          set(epoch ${commit_time})
          set(origin "from the last commit")
          # A new commit, or another one checked out, configures the build again.
          execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                                  --git-path HEAD --git-path logs/HEAD
                          WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                          OUTPUT_VARIABLE git_files OUTPUT_STRIP_TRAILING_WHITESPACE)
          string(REPLACE "\n" ";" git_files "${git_files}")
          foreach(file IN LISTS git_files)
            if(EXISTS ${file})
              set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
            endif()
          endforeach()
        endif()
      endif()
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '${epoch}'")
  endif()
  message(STATUS "SOURCE_DATE_EPOCH ${epoch}, ${origin}")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()
source_date_epoch(CPACK_OLMIRON_SOURCE_DATE_EPOCH)
# CPack's own package varies with the umask, however it is configured; this script makes
# it again with dpkg-deb, the same each time (it says how).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/reproducible_deb.cmake)

include(CPack)

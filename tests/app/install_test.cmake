# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks that a desktop could start and show
# the program: the executable, the window icon in the data folder, a desktop entry that
# runs the executable in that folder and that desktop-file-validate passes without a
# word, theme icons at every size, AppStream data that appstreamcli passes, and a manual
# page that man renders without a warning. Then starts the installed program the way
# the entry says and checks that it gets past reading its icon. Last, installs once more
# under a path full of what the entry must quote, and starts that program from its
# entry on an X server of its own. A missing tool fails the test: script/bootstrap
# installs them.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_test.cmake
function(install_into prefix)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  OUTPUT_QUIET RESULT_VARIABLE installed)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install --prefix ${prefix} failed: ${installed}")
  endif()
endfunction()
file(REMOVE_RECURSE "${PREFIX}")
install_into("${PREFIX}")

function(require_tool variable name)
  find_program(${variable} ${name})
  if(NOT ${variable})
    message(FATAL_ERROR "${name} is not installed (script/bootstrap installs it)")
  endif()
endfunction()

# Runs a checker, which must exit 0 and print nothing that matches `forbidden`.
function(check_quiet what forbidden)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR "${out}${err}" MATCHES "${forbidden}")
    message(FATAL_ERROR "${what} (status ${status}):\n${out}${err}")
  endif()
endfunction()

set(entry "${PREFIX}/share/applications/ru.olmiron.olmiron.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "no desktop entry at ${entry}")
endif()
file(STRINGS "${entry}" lines ENCODING UTF-8)
foreach(key Type Exec TryExec Path Icon Name StartupNotify Categories)
  set(${key} "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^${key}=(.*)$")
      set(${key} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
set(Name_ru "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Name\\[ru\\]=(.*)$")
    set(Name_ru "${CMAKE_MATCH_1}")
  endif()
endforeach()

# The entry's shell drops standard output and runs the program, passed as $0.
set(expected_exec "sh -c \"exec \\\\\"\\\\$0\\\\\" >/dev/null\" \"${PREFIX}/bin/olmiron\"")
set(expected_path "${PREFIX}/share/olmiron")
if(NOT Type STREQUAL "Application" OR NOT Exec STREQUAL expected_exec
   OR NOT Path STREQUAL expected_path OR NOT TryExec STREQUAL "${PREFIX}/bin/olmiron")
  message(FATAL_ERROR "desktop entry: Type=${Type} Exec=${Exec} TryExec=${TryExec} Path=${Path}; "
                      "expected Exec=${expected_exec} Path=${expected_path}")
endif()
if(NOT Name STREQUAL "Olmiron" OR NOT Name_ru STREQUAL "Ольмирон" OR NOT Icon STREQUAL "ru.olmiron.olmiron" OR NOT StartupNotify STREQUAL "true"
   OR NOT Categories STREQUAL "Education;")
  message(FATAL_ERROR "desktop entry: Name=${Name} Name[ru]=${Name_ru} Icon=${Icon} StartupNotify=${StartupNotify} "
                      "Categories=${Categories}")
endif()

set(icons "${PREFIX}/share/icons/hicolor/scalable/apps/ru.olmiron.olmiron.svg")
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icons "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/ru.olmiron.olmiron.png")
endforeach()
foreach(file "${PREFIX}/bin/olmiron" "${Path}/ailogo.ico" ${icons}
        "${PREFIX}/share/metainfo/ru.olmiron.olmiron.metainfo.xml"
        "${PREFIX}/share/man/man1/olmiron.1.gz")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

require_tool(desktop_file_validate desktop-file-validate)
check_quiet("desktop-file-validate has something to say about ${entry}" "." ${desktop_file_validate} "${entry}")
require_tool(appstreamcli appstreamcli)
check_quiet("appstreamcli rejects the metainfo" "(^|\n)[EW]:"
            ${appstreamcli} validate --no-net "${PREFIX}/share/metainfo/ru.olmiron.olmiron.metainfo.xml")
# The AppStream data names the desktop entry it launches by the entry's installed name.
file(READ "${PREFIX}/share/metainfo/ru.olmiron.olmiron.metainfo.xml" metainfo)
string(REGEX MATCHALL "<launchable type=\"desktop-id\">[^<]*</launchable>" launchables "${metainfo}")
get_filename_component(entry_name "${entry}" NAME)
if(NOT launchables STREQUAL "<launchable type=\"desktop-id\">${entry_name}</launchable>")
  message(FATAL_ERROR "the metainfo launches ${launchables}, the entry installed is ${entry_name}")
endif()
require_tool(man man)
# The page itself goes to the output; any warning would be on the error stream.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
                        ${man} --warnings -E UTF-8 -l -Tutf8 "${PREFIX}/share/man/man1/olmiron.1.gz"
                RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "Markov chain of a text")
  message(FATAL_ERROR "man --warnings on the manual page (status ${status}):\n${warnings}")
endif()

# A start-up that cannot read its icon ends at once; one that can is still in its
# pause when the timeout stops it.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen timeout 2 "${PREFIX}/bin/olmiron"
  WORKING_DIRECTORY "${Path}"
  OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE started)
if(NOT started EQUAL 124 OR errors MATCHES "olmiron:")
  message(FATAL_ERROR "the installed program did not start from ${Path} (status ${started}): ${errors}")
endif()

# Every character that the entry must quote, for the key-file parser, for the launcher's
# field codes or for the shell, in one install path: the entry must still pass the
# validator without a word, and a desktop must start that very program from it, in the
# entry's folder, with its output dropped. The backslashes are there in the forms that
# mean something once unquoted: \s to the key-file parser, \\ to the shell.
set(odd_prefix "${PREFIX}-quoted")
string(APPEND odd_prefix [[/a b$HOME"c`id`%f'd;$(id)\s\\e\]])
file(REMOVE_RECURSE "${PREFIX}-quoted")
# CMake's install reads each backslash in a folder that it has to make as a separator,
# though it writes to the folders as named once they exist: so the folders of the plain
# install are made first, by mkdir, under the odd prefix.
file(GLOB_RECURSE plain_tree LIST_DIRECTORIES true RELATIVE "${PREFIX}" "${PREFIX}/*")
foreach(folder IN LISTS plain_tree)
  if(IS_DIRECTORY "${PREFIX}/${folder}")
    execute_process(COMMAND mkdir -p "${odd_prefix}/${folder}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
install_into("${odd_prefix}")
set(odd_entry "${odd_prefix}/share/applications/ru.olmiron.olmiron.desktop")
# Not through check_quiet: a list, as its arguments are, would split the path at the ';'.
execute_process(COMMAND ${desktop_file_validate} "${odd_entry}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate has something to say about ${odd_entry} "
                      "(status ${status}):\n${out}${err}")
endif()
execute_process(
  COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/with_xvfb.sh" bash "${CMAKE_CURRENT_LIST_DIR}/start_from_entry.sh"
          "${odd_entry}" "${odd_prefix}/bin/olmiron" "${odd_prefix}/share/olmiron" "${PREFIX}-launch"
  RESULT_VARIABLE started_from_entry ERROR_VARIABLE errors)
if(NOT started_from_entry EQUAL 0)
  message(FATAL_ERROR "the program installed under ${odd_prefix} does not start from its entry "
                      "(status ${started_from_entry}):\n${errors}")
endif()

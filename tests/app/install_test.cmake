# Installs the build into a scratch prefix and checks that a desktop could start and show
# the program: the executable, the window icon in the data folder, a desktop entry that
# runs the executable in that folder and that desktop-file-validate passes without a
# word, theme icons at every size, AppStream data that appstreamcli passes, and a manual
# page that man renders without a warning. Then starts the installed program the way
# the entry says and checks that it gets past reading its icon. A missing validator
# fails the test: script/bootstrap installs them.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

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

set(entry "${PREFIX}/share/applications/olmiron.desktop")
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

# The entry's shell drops standard output and runs the program, passed as $0.
set(expected_exec "sh -c \"exec \\\\\"\\\\$0\\\\\" >/dev/null\" \"${PREFIX}/bin/olmiron\"")
set(expected_path "${PREFIX}/share/olmiron")
if(NOT Type STREQUAL "Application" OR NOT Exec STREQUAL expected_exec
   OR NOT Path STREQUAL expected_path OR NOT TryExec STREQUAL "${PREFIX}/bin/olmiron")
  message(FATAL_ERROR "desktop entry: Type=${Type} Exec=${Exec} TryExec=${TryExec} Path=${Path}; "
                      "expected Exec=${expected_exec} Path=${expected_path}")
endif()
if(NOT Name STREQUAL "Ольмирон" OR NOT Icon STREQUAL "olmiron" OR NOT StartupNotify STREQUAL "true"
   OR NOT Categories STREQUAL "Education;")
  message(FATAL_ERROR "desktop entry: Name=${Name} Icon=${Icon} StartupNotify=${StartupNotify} "
                      "Categories=${Categories}")
endif()

set(icons "${PREFIX}/share/icons/hicolor/scalable/apps/olmiron.svg")
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icons "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/olmiron.png")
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
require_tool(man man)
# The page itself goes to the output; any warning would be on the error stream.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
                        ${man} --warnings -E UTF-8 -l -Tutf8 "${PREFIX}/share/man/man1/olmiron.1.gz"
                RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "цепь Маркова из текста")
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

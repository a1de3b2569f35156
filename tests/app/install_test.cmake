# Installs the build into a scratch prefix and checks that a desktop menu could start
# the program: the executable, the icon in the data folder, and a desktop entry that
# runs the executable in that folder. Then starts the installed program the way the
# entry says and checks that it gets past reading its icon.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(entry "${PREFIX}/share/applications/olmiron.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "no desktop entry at ${entry}")
endif()
file(STRINGS "${entry}" lines ENCODING UTF-8)
foreach(key Type Exec Path Icon Name)
  set(${key} "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^${key}=(.*)$")
      set(${key} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

set(expected_exec "\"${PREFIX}/bin/olmiron\"")
set(expected_path "${PREFIX}/share/olmiron")
if(NOT Type STREQUAL "Application" OR NOT Exec STREQUAL expected_exec OR NOT Path STREQUAL expected_path)
  message(FATAL_ERROR "desktop entry: Type=${Type} Exec=${Exec} Path=${Path}; "
                      "expected Exec=${expected_exec} Path=${expected_path}")
endif()
if(NOT Name STREQUAL "Ольмирон")
  message(FATAL_ERROR "desktop entry: Name=${Name}")
endif()
foreach(file "${PREFIX}/bin/olmiron" "${Path}/ailogo.ico" "${Icon}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
find_program(validate desktop-file-validate)
if(validate)
  execute_process(COMMAND "${validate}" "${entry}" RESULT_VARIABLE valid)
  if(NOT valid EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate rejects ${entry}")
  endif()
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

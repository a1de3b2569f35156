# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files it is about to package: removes the
# .comment section, where the compiler and the C library name themselves, from the
# programs, as Debian's dh_strip does. Nothing reads it, and lintian asks for it gone.
# CPack then splits the debug info out into the -dbgsym package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(OBJCOPY objcopy REQUIRED)
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
if(NOT programs)
  message(FATAL_ERROR "no program under ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${OBJCOPY} --remove-section=.comment "${program}"
                  RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "objcopy --remove-section=.comment ${program}: ${error}")
  endif()
endforeach()

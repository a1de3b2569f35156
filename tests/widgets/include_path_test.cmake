# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# The widgets library's include path, as the build compiles a widget with it: textform/
# is on it, and no header of the shell, so that a widget that includes one of the
# shell's headers does not compile.
#   cmake -DCOMPILE_COMMANDS=compile_commands.json -DSOURCE=app/widgets/x.cpp
#         -DPROBE_DIR=folder -P include_path_test.cmake
file(READ "${COMPILE_COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
set(command)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(file STREQUAL SOURCE)
    string(JSON command GET "${commands}" ${i} command)
    break()
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no compile command for ${SOURCE} in ${COMPILE_COMMANDS}")
endif()
separate_arguments(arguments UNIX_COMMAND "${command}")
list(GET arguments 0 COMPILER)
set(flags)
set(take_next FALSE)
foreach(argument IN LISTS arguments)
  if(take_next)
    list(APPEND flags -I${argument})
    set(take_next FALSE)
  elseif(argument MATCHES "^-I(.+)$")
    list(APPEND flags -I${CMAKE_MATCH_1})
  elseif(argument STREQUAL "-isystem")
    set(take_next TRUE)
  endif()
endforeach()
file(MAKE_DIRECTORY "${PROBE_DIR}")

# Compiles a file that includes `header` alone; `found` says whether it must compile.
function(probe header found)
  file(WRITE "${PROBE_DIR}/probe.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} "${PROBE_DIR}/probe.cpp"
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(found AND NOT status EQUAL 0)
    message(FATAL_ERROR "the widgets cannot include ${header}:\n${errors}")
  endif()
  if(NOT found AND (status EQUAL 0 OR NOT errors MATCHES "(No such file|not found)"))
    message(FATAL_ERROR "the widgets can include the shell's ${header} (status ${status}):\n${errors}")
  endif()
endfunction()

probe(textform/textform.h TRUE)
# Headers of the shell that need nothing but the standard library, so that only their
# place can stop them.
probe(app/failure_report.h FALSE)
probe(app/short_text.h FALSE)
probe(app/seed_text.h FALSE)

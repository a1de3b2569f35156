# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# How every test of the project is registered: one call a test.
#
#   olmiron_add_test(NAME name COMMAND command... TIMEOUT seconds LABELS label...
#                    [PLATFORM platform] [ENVIRONMENT VAR=value...]
#                    [FAIL_REGULAR_EXPRESSION regex])
#   olmiron_add_qt_test(NAME name [SOURCES source...] [TARGET executable] [LIBS library...]
#                       [UNDER command...] [ARGS argument...] TIMEOUT seconds LABELS label...
#                       [PLATFORM platform] [ENVIRONMENT VAR=value...]
#                       [FAIL_REGULAR_EXPRESSION regex])
#
# olmiron_add_qt_test builds the QtTest executable TARGET (by default NAME's last part
# with _test, "app.window" makes window_test) from SOURCES, linked to LIBS and Qt6::Test,
# or with no SOURCES runs one that another call built; it runs under UNDER (a wrapper such
# as with_xvfb.sh) with ARGS (test functions, say).
#
# TIMEOUT is the test's own limit, at least three times what it takes under the
# sanitizers on two processors: a slow run fails naming the test, never by a default.
# A QtTest function may take nearly all of it (QTEST_FUNCTION_TIMEOUT), but stops short
# of ctest's limit, so that a hung function is named too.
#
# LABELS says what the test needs beyond the build:
#   unit     nothing: no display, no network, no git, no desktop tool
#   window   Qt's offscreen platform and the fonts
#   desktop  an X server, Wayland, the accessibility bus, a screen reader, the validators
#   package  cpack, the dpkg tools, lintian
#
# Under the asan preset, LeakSanitizer stacks are unwound by frame pointers, which
# Debian's Qt does not keep: a stack stops at the first frame inside Qt. lsan.supp
# therefore names only libraries that our code neither calls nor is called from, so that
# no leak of ours can ever match it; leak_check_test holds that.
function(olmiron_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;PLATFORM;TIMEOUT;FAIL_REGULAR_EXPRESSION"
                        "COMMAND;LABELS;ENVIRONMENT")
  if(NOT arg_NAME OR NOT arg_COMMAND OR NOT arg_TIMEOUT OR NOT arg_LABELS OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "olmiron_add_test(${arg_NAME}): NAME, COMMAND, TIMEOUT and LABELS are "
                        "needed; unknown: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(labels unit window desktop package)
  foreach(label IN LISTS arg_LABELS)
    if(NOT label IN_LIST labels)
      message(FATAL_ERROR "olmiron_add_test(${arg_NAME}): no label '${label}' (${labels})")
    endif()
  endforeach()
  set(environment ${arg_ENVIRONMENT}
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lsan.supp:print_suppressions=0")
  if(arg_PLATFORM)
    list(APPEND environment "QT_QPA_PLATFORM=${arg_PLATFORM}")
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES
    ENVIRONMENT "${environment}" TIMEOUT ${arg_TIMEOUT} LABELS "${arg_LABELS}")
  if(arg_FAIL_REGULAR_EXPRESSION)
    set_tests_properties(${arg_NAME} PROPERTIES FAIL_REGULAR_EXPRESSION "${arg_FAIL_REGULAR_EXPRESSION}")
  endif()
endfunction()

function(olmiron_add_qt_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET;PLATFORM;TIMEOUT;FAIL_REGULAR_EXPRESSION"
                        "SOURCES;LIBS;UNDER;ARGS;LABELS;ENVIRONMENT")
  if(NOT arg_NAME OR NOT arg_TIMEOUT OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "olmiron_add_qt_test(${arg_NAME}): NAME and TIMEOUT are needed; "
                        "unknown: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(target ${arg_TARGET})
  if(NOT target)
    string(REGEX REPLACE "^.*\\." "" target ${arg_NAME})
    set(target ${target}_test)
  endif()
  if(arg_SOURCES)
    qt_add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_LIBS} Qt6::Test)
  elseif(arg_LIBS)
    message(FATAL_ERROR "olmiron_add_qt_test(${arg_NAME}): LIBS without SOURCES")
  endif()
  # Nine tenths of ctest's limit, in milliseconds.
  math(EXPR function_timeout "${arg_TIMEOUT} * 900")
  set(forward)
  foreach(option IN ITEMS PLATFORM FAIL_REGULAR_EXPRESSION)
    if(arg_${option})
      list(APPEND forward ${option} "${arg_${option}}")
    endif()
  endforeach()
  olmiron_add_test(NAME ${arg_NAME} COMMAND ${arg_UNDER} $<TARGET_FILE:${target}> ${arg_ARGS}
    TIMEOUT ${arg_TIMEOUT} LABELS ${arg_LABELS} ${forward}
    ENVIRONMENT ${arg_ENVIRONMENT} "QTEST_FUNCTION_TIMEOUT=${function_timeout}")
endfunction()

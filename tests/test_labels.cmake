# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Every test of the build carries at least one of the labels that say what it needs, so
# that `ctest -L unit` is every test that a distribution's build can run, whether an
# olmiron_add_test call registered it (which asks for them) or not (gtest's, say):
#   unit     the build dependencies alone: no X server, network, git or desktop tool
#   window   Qt's offscreen platform and the fonts
#   desktop  an X server, Wayland, Orca, the desktop validators
#   package  cpack, the dpkg tools, lintian
#   cmake -DBUILD_DIR=... -DCTEST=... -P test_labels.cmake
cmake_minimum_required(VERSION 3.25)
set(kinds unit window desktop package)
execute_process(COMMAND ${CTEST} --show-only=json-v1 --test-dir ${BUILD_DIR}
                RESULT_VARIABLE failed OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(failed)
  message(FATAL_ERROR "ctest --show-only: ${error}")
endif()
string(JSON count LENGTH "${listing}" tests)
if(count LESS 2)
  message(FATAL_ERROR "ctest lists ${count} tests in ${BUILD_DIR}")
endif()
math(EXPR last "${count} - 1")
set(wrong "")
foreach(index RANGE ${last})
  string(JSON name GET "${listing}" tests ${index} name)
  set(labels "")
  string(JSON property_count ERROR_VARIABLE no_properties LENGTH "${listing}" tests ${index} properties)
  if(NOT no_properties)
    math(EXPR last_property "${property_count} - 1")
    foreach(property RANGE ${last_property})
      string(JSON property_name GET "${listing}" tests ${index} properties ${property} name)
      if(property_name STREQUAL "LABELS")
        string(JSON label_count LENGTH "${listing}" tests ${index} properties ${property} value)
        math(EXPR last_label "${label_count} - 1")
        foreach(label RANGE ${last_label})
          string(JSON value GET "${listing}" tests ${index} properties ${property} value ${label})
          list(APPEND labels ${value})
        endforeach()
      endif()
    endforeach()
  endif()
  set(kinds_of_test "")
  foreach(label IN LISTS labels)
    if(label IN_LIST kinds)
      list(APPEND kinds_of_test ${label})
    endif()
  endforeach()
  if(NOT kinds_of_test)
    string(APPEND wrong "\n  ${name}: ${labels}")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "tests without any of the labels ${kinds}:${wrong}")
endif()
message(STATUS "${count} tests, each labelled with one of ${kinds} at least")

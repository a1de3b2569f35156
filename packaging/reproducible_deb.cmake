# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack (CPACK_POST_BUILD_SCRIPTS) once it has made the Debian package, before it
# copies it out of _CPack_Packages: makes each package (the program's and its -dbgsym)
# again from its own contents, so
# that two builds of one commit give the same file, bit for bit.
#
# CPack 3.25 and 3.31 already sort the members, give them to root and, with
# SOURCE_DATE_EPOCH in the environment, that time. But they pack each directory with
# the mode the umask gave it at install time, each file with the mode it has (a
# configured file takes its template's, which a checkout made under umask 0002 leaves
# group-writable), and they write the ar members, debian-binary, control.tar.gz and
# data.tar.gz, with the modes of the umask, which no CPack setting changes. So here:
#   - the package is unpacked: its files, and its control and md5sums as CPack wrote them;
#   - every file and directory gets u+rw,go=rX and no set-id bit, as dh_fixperms leaves
#     a Debian package's (a setgid build folder hands its bit to the folders made in it),
#     and the time SOURCE_DATE_EPOCH;
#   - dpkg-deb --build --root-owner-group packs it again under SOURCE_DATE_EPOCH:
#     members sorted, owned by root and no later than that time, ar members of mode
#     0644, and gzip, as CPack's are, with no time stamp in it.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(epoch "${CPACK_OLMIRON_SOURCE_DATE_EPOCH}")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '${epoch}'")
endif()
if(NOT CPACK_PACKAGE_FILES)
  message(FATAL_ERROR "no Debian package to make again")
endif()
find_program(DPKG_DEB dpkg-deb REQUIRED)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${failed}\n${output}")
  endif()
  if(output MATCHES "warning")
    message(WARNING "${output}")
  endif()
endfunction()

# CPack's -dbgsym package lacks what Debian's (dh_strip's) has: the debug files are
# plain data, not executables, and its documents are the program package's, by a link
# that its dependency on that package makes good.
function(debug_package_as_debian_makes_it tree name)
  file(GLOB_RECURSE debug_files "${tree}/usr/lib/debug/*")
  foreach(file IN LISTS debug_files)
    file(CHMOD "${file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  string(REGEX REPLACE "-dbgsym$" "" program_package ${name})
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK ${program_package} "${tree}/usr/share/doc/${name}" SYMBOLIC)
endfunction()

# DEBIAN/md5sums, written again from the files themselves: the -dbgsym package's from
# CPack names its file by the absolute path of CPack's staging folder.
function(write_md5sums tree)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")
  list(FILTER files EXCLUDE REGEX "^DEBIAN/")
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${tree}/${file}")
      file(MD5 "${tree}/${file}" sum)
      string(APPEND sums "${sum}  ${file}\n")
    endif()
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  file(CHMOD "${tree}/DEBIAN/md5sums" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

set(ENV{SOURCE_DATE_EPOCH} ${epoch})
# The program's package and its -dbgsym package, each the same way.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/reproducible")
  file(REMOVE_RECURSE "${tree}")
  run(${DPKG_DEB} --raw-extract "${package}" "${tree}")
  file(STRINGS "${tree}/DEBIAN/control" name REGEX "^Package: ")
  string(REGEX REPLACE "^Package: " "" name "${name}")
  if(name MATCHES "-dbgsym$")
    debug_package_as_debian_makes_it("${tree}" ${name})
  endif()
  write_md5sums("${tree}")
  run(chmod -R u+rw,go=rX,a-s "${tree}")
  run(find "${tree}" -exec touch --no-dereference --date=@${epoch} {} +)
  run(${DPKG_DEB} --root-owner-group -Zgzip --build "${tree}" "${package}.new")
  file(RENAME "${package}.new" "${package}")
  file(REMOVE_RECURSE "${tree}")
endforeach()

# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Exports the compiler and linker flags of a Debian package build, as dpkg-buildflags
# gives them with all of Debian's hardening on: stack protection, _FORTIFY_SOURCE, relro
# and immediate binding (PIE is the compiler's default). The top-level CMakeLists.txt
# appends CPPFLAGS, CXXFLAGS and LDFLAGS to the preset's flags.
#   export_debian_build_flags [SOURCE_DIR]
# dpkg-buildflags maps the folder it runs in to "." in the debug info: it runs in
# SOURCE_DIR (by default the current folder), and the caller stays where it is.
export_debian_build_flags() {
  local flags
  flags=$(cd "${1:-.}" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh) || return 1
  eval "$flags"
}

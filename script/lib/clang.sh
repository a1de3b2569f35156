# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The clang that this Debian release ships: the major version its `clang` package
# stands for (14 on Debian 12, 19 on Debian 13). script/bootstrap installs clang,
# clang-tidy, clang-format and the sanitizer runtimes of that one version, and every
# script uses it, so that the two releases each check with their own toolchain. Read
# from apt's package lists, which script/bootstrap brings up to date when they have none.
# Sourced from the top of the source tree; defines functions only.

# clang_version: prints the major version, or nothing when apt's lists do not say.
clang_version() {
  apt-cache depends clang 2>/dev/null | sed -nE 's/^ *Depends: clang-([0-9]+)$/\1/p' | head -n 1
}

# clang_version_or_fail: the same, or a message on stderr and status 1.
clang_version_or_fail() {
  local version
  version=$(clang_version)
  if [[ -z $version ]]; then
    echo "$0: apt does not know the release's clang; run script/bootstrap first" >&2
    return 1
  fi
  echo "$version"
}

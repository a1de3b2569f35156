#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file and script of the project names its copyright holder and its
# licence in its first lines, as REUSE has it: an SPDX-FileCopyrightText line and an
# SPDX-License-Identifier line with one of the project's licence expressions. Sources are
# found by their names, not by git, so that a source tarball is checked too and a new
# file fails the test before it is ever committed. What is not the project's own (the
# Unicode data, the fuzz inputs) and the build folders are left out; so are data
# formats without comments (JSON).
#   spdx_test.sh SOURCE_DIR
set -uo pipefail
source=$1

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
cd "$source" || fail "no source folder $source"
# The licences: the project's; the AppStream data's own; the table generated from
# Unicode's data.
licences='GPL-3.0-or-later|FSFAP|GPL-3.0-or-later AND Unicode-DFS-2016'
sources=$(find . \( -path ./build -o -path ./.git -o -path ./fuzz/corpus -o -path ./fuzz/regressions \
  -o -path ./textform/unicode-15.0 \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \
  -o -name '*.sh' -o -name '*.cmake' -o -name '*.in' -o -name CMakeLists.txt -o -name '*.supp' \
  -o -path './script/*' -o -path './.ci/*' \) -print | sort)
(($(wc -l <<<"$sources") > 50)) || fail "found only these sources in $source: $sources"
missing=
while IFS= read -r file; do
  top=$(head -n 6 "$file")
  grep -qE "SPDX-FileCopyrightText: [0-9]{4}(-[0-9]{4})? [^ ]" <<<"$top" &&
    grep -qE "SPDX-License-Identifier: ($licences)( -->)?\$" <<<"$top" || missing+="$file"$'\n'
done <<<"$sources"
[[ -z $missing ]] || fail "these files do not say their copyright and licence (SPDX-FileCopyrightText and
SPDX-License-Identifier: GPL-3.0-or-later, in their first lines):
$missing"
echo "$(wc -l <<<"$sources") sources and scripts, each with its SPDX lines"

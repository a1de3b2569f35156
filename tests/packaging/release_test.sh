#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a release in a scratch copy of the source, as the README says (script/release),
# and checks what it changes: the release history gains one entry on top and keeps the
# old ones byte for byte; configure takes the new version for project(); AppStream lists
# the new release, with its day and notes, above the old ones, which stay as this
# build has them. script/release refuses a version that does not come after the latest,
# and configure refuses, in one line, a history whose top names no version.
#   release_test.sh BUILD_DIR SCRATCH_DIR
set -uo pipefail
build=$1
scratch=$2

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
[[ -n $source && -d $source ]] || fail "no source folder in $build/CMakeCache.txt"
metainfo=packaging/ru.olmiron.olmiron.metainfo.xml
releases() {
  sed -n '/<releases>/,/<\/releases>/p' "$1"
}
old_releases=$(releases "$build/$metainfo")
[[ -n $old_releases ]] || fail "this build's AppStream data has no releases"

rm -rf "$scratch"
copy=$scratch/source
mkdir -p "$copy" || fail "cannot make $copy"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf - || fail "cannot copy $source"
history=$copy/packaging/changelog
cp "$history" "$scratch/changelog.before"
latest=$(sed -n '1s/^olmiron (\([^)]*\)) .*/\1/p' "$history")
next=$(awk -F. -v OFS=. '{ $NF = $NF + 1; print }' <<<"$latest")

# Not a later version: refused, nothing written.
for refused in "$latest" 0.1 2.x; do
  "$copy/script/release" "$refused" "A note." >"$scratch/refused.log" 2>&1 &&
    fail "script/release took $refused after $latest"
  cmp -s "$history" "$scratch/changelog.before" || fail "a refused release of $refused changed the history"
done

day_before=$(date +%F)
"$copy/script/release" "$next" "A first note, long enough to be folded onto a second line of the changelog's item & <escaped> in XML." \
  "A second note." >"$scratch/release.log" 2>&1 || fail "script/release $next: $(cat "$scratch/release.log")"
day_after=$(date +%F)
size=$(stat -c %s "$scratch/changelog.before")
cmp -s <(tail -c "$size" "$history") "$scratch/changelog.before" ||
  fail "the release changed the old entries: $(diff "$scratch/changelog.before" "$history")"
[[ $(head -n 1 "$history") == "olmiron ($next) unstable; urgency=medium" ]] ||
  fail "the new entry's first line: $(head -n 1 "$history")"

cmake -S "$copy" -B "$copy/build" -DBUILD_TESTING=OFF >"$scratch/configure.log" 2>&1 ||
  fail "configure after the release: $(tail -n 20 "$scratch/configure.log")"
grep -qxF "CMAKE_PROJECT_VERSION:STATIC=$next" "$copy/build/CMakeCache.txt" ||
  fail "project() did not take $next: $(grep CMAKE_PROJECT_VERSION: "$copy/build/CMakeCache.txt")"
new_releases=$(releases "$copy/build/$metainfo")
head=$(sed -n '2,/<\/release>/p' <<<"$new_releases")
expected_head=
for day in "$day_before" "$day_after"; do
  candidate="    <release version=\"$next\" date=\"$day\">
      <description>
        <p>A first note, long enough to be folded onto a second line of the changelog's item &amp; &lt;escaped&gt; in XML.</p>
        <p>A second note.</p>
      </description>
    </release>"
  [[ $head == "$candidate" ]] && expected_head=$candidate
done
[[ -n $expected_head ]] || fail "AppStream's new release:
$head"
# The old releases follow it as they were.
[[ $(sed "2,$(wc -l <<<"$expected_head" | awk '{print $1 + 1}')d" <<<"$new_releases") == "$old_releases" ]] ||
  fail "AppStream's old releases changed:
$(diff <(echo "$old_releases") <(echo "$new_releases"))"

# A history whose top names no version: configure stops, saying so in one line.
sed -i '1s/.*/olmiron (two) unstable; urgency=medium/' "$history"
cmake -S "$copy" -B "$scratch/refused-build" -DBUILD_TESTING=OFF >"$scratch/refused-configure.log" 2>&1 &&
  fail "configure took a history without a version"
grep -q "packaging/changelog: the first line names no version" "$scratch/refused-configure.log" ||
  fail "configure refused the history without saying why: $(cat "$scratch/refused-configure.log")"
echo "release $next on top of $latest: the old entries kept, project() and AppStream took it"

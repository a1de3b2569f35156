#!/bin/bash
# Runs leak_check_test under the asan preset and requires LeakSanitizer to report the two
# leaks it plants, each through the function that plants it, and no other leak:
# a leak of Qt's that the suppressions miss fails this, as one of ours that they hide does.
#   leak_check.sh LEAK_CHECK_TEST [ARGUMENT...]
set -uo pipefail
(($# >= 1)) || { echo "usage: leak_check.sh LEAK_CHECK_TEST [ARGUMENT...]" >&2; exit 2; }
report=$(mktemp) || exit 1
trap 'rm -f "$report"' EXIT

"$@" >"$report" 2>&1
status=$?
cat "$report"

fail() {
  echo "FAILED: $* (the test exited with $status)" >&2
  exit 1
}
grep -Eq '^Totals: [0-9]+ passed, 0 failed' "$report" || fail "the test itself failed"
grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$report" ||
  fail "LeakSanitizer reported no leak"
# Each leak's paragraph runs to the next blank line. The QObject and its private part
# point at each other, so LeakSanitizer calls both indirect; the string is direct, and
# its characters indirect: four allocations in all.
mentions() {
  awk -v name="$1" '/^(Direct|Indirect) leak of/ {p = 1; s = ""} p {s = s $0 "\n"}
    /^$/ && p {if (index(s, name)) n++; p = 0} END {print n + 0}' "$report"
}
object=$(mentions plant_qobject_leak)
string=$(mentions plant_string_leak)
((object >= 1)) || fail "the planted QObject was not reported through plant_qobject_leak"
((string >= 1)) || fail "the planted string was not reported through plant_string_leak"
grep -Eq '^SUMMARY: AddressSanitizer: [0-9]+ byte\(s\) leaked in 4 allocation\(s\)\.$' "$report" ||
  fail "other leaks than the two planted ones: $(grep '^SUMMARY' "$report")"
echo "leak_check.sh: the two planted leaks reported, and nothing else"

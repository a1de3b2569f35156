#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a failure reaches a screen reader as speech: starts PROGRAM (olmiron) on
# the X server that with_xvfb.sh started, while Orca listens (with_orca.sh), and makes
# generation fail from the keyboard as a user of a screen reader would: the change of
# chain with the entry empty gives a chain of one word with nothing after it, and
# generating from that fails, twice in a row. Orca must then have spoken the failure's
# text, the one the program wrote on stderr without its "olmiron: ", once for each
# failure: a failure not told of, or told of twice over, fails the check.
#   announce_test.sh PROGRAM
# PROGRAM runs in a folder of its own with the icon that lies beside it. A missing tool
# fails the check: script/bootstrap installs them all.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Waits up to ten seconds for FILE to hold more than SIZE bytes.
wait_for_growth() {
  local file=$1 size=$2 tries
  for ((tries = 0; tries < 100; tries++)); do
    (($(stat -c %s "$file") > size)) && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to ten seconds for COUNT reports of a failure from the program in FILE: Qt
# may write its own warnings there before them.
wait_for_reports() {
  local file=$1 count=$2 tries
  for ((tries = 0; tries < 100; tries++)); do
    (($(grep -c '^olmiron: ' "$file") >= count)) && return 0
    sleep 0.1
  done
  return 1
}

# The part that runs inside with_orca.sh: start, the change of chain and two presses
# of Generate, each given time for the screen reader to present what followed, and a
# stop.
#   announce_test.sh --drive PROGRAM FOLDER
drive() {
  local program=$1 folder=$2 pid window size status=0
  (cd "$folder" && exec env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$folder/runtime" \
    "$program" >"$folder/stdout" 2>"$folder/stderr") &
  pid=$!
  # The window shows after the start-up pause.
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  if [[ -z $window ]]; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    echo "FAILED: no window appeared: $(cat "$folder/stderr")" >&2
    return 1
  fi
  xdotool windowfocus --sync "$window"
  # The focus starts on "Сгенерировать"; two Tabs lead past the entry to the change
  # of chain, whose trace shows that it has run.
  size=$(stat -c %s "$folder/stdout")
  xdotool key --delay 100 Tab Tab space
  wait_for_growth "$folder/stdout" "$size" || { echo "FAILED: the change of chain did not run" >&2; status=1; }
  xdotool key --delay 100 shift+Tab shift+Tab space
  wait_for_reports "$folder/stderr" 1 || { echo "FAILED: generation did not fail" >&2; status=1; }
  # Orca takes events in turn from a queue: give it time to speak.
  sleep 2
  xdotool key space
  wait_for_reports "$folder/stderr" 2 || { echo "FAILED: generation did not fail again" >&2; status=1; }
  sleep 2
  kill "$pid" 2>/dev/null
  wait "$pid"
  return "$status"
}
if [[ ${1:-} == --drive ]]; then
  drive "$2" "$3"
  exit
fi

if (($# != 1)); then
  echo "usage: announce_test.sh PROGRAM" >&2
  exit 2
fi
program=$1
for tool in xdotool stat; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (script/bootstrap installs it)"
done
[[ -x $program ]] || fail "$program is not a program"
folder=$(mktemp -d) || fail "cannot make a folder to run in"
trap 'rm -rf "$folder"' EXIT
mkdir -m 700 "$folder/runtime" || fail "cannot make $folder/runtime"
cp "$(dirname "$program")/ailogo.ico" "$folder/" || fail "no icon beside $program"

log=$folder/orca.log
bash "$here/with_orca.sh" "$log" bash "$here/announce_test.sh" --drive "$program" "$folder" || exit 1

reports=$(grep -c '^olmiron: ' "$folder/stderr")
((reports == 2)) || fail "the program reported $reports failures on stderr, not 2"
report=$(grep -m1 '^olmiron: ' "$folder/stderr")
failure=${report#olmiron: }
# Orca's line is "SPEECH OUTPUT: 'text'", then a voice's name and its settings, "{...}".
spoken=$(sed -En "s/^.*SPEECH OUTPUT: '(.*)'( voice=[a-z]+)? ?\{.*\}\$/\1/p" "$log")
# The window may start the text with a capital letter.
capitalized=$(LC_ALL=C.UTF-8 bash -c 'printf %s "${1^}"' capitalize "$failure")
times=$(grep -cF -e "$failure" -e "$capitalized" <<<"$spoken")
if ((times == reports)); then
  echo "Orca spoke the failure once for each of the $reports: $failure"
  exit 0
fi
{
  echo "FAILED: Orca spoke the failure $times times for $reports failures: $failure"
  echo "What Orca spoke:"
  sed 's/^/  /' <<<"$spoken"
} >&2
exit 1

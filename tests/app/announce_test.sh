#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that what Generate brings reaches a screen reader as speech: starts PROGRAM
# (olmiron) on the X server that with_xvfb.sh started, while Orca listens
# (with_orca.sh), and drives it as a user of a screen reader would, from the keyboard
# and with the pointer:
#   - the chain of "a a", and Space on Generate: nine 'a's, a result short enough to
#     be spoken whole;
#   - the chain of "abcdefghij abcdefghij", Generate clicked while the focus is in the
#     entry, and Space on Generate again: the same result of 126 characters twice,
#     spoken by its start and its length;
#   - the chain of the empty entry, and Space on Generate twice: the change gives a
#     chain of one word with nothing after it, and generating from that fails.
# Orca must then have spoken each result once for each press that showed it and no
# other result, and the failure's text, the one the program wrote on stderr without
# its "olmiron: ", once for each failure: anything not told of, or told of twice over,
# fails the check.
#   announce_test.sh PROGRAM
# PROGRAM runs in a folder of its own with the icon that lies beside it. A missing tool
# fails the check: script/bootstrap installs them all.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Every wait below polls for up to this many tenths of a second: a busy machine with
# two processors may take many seconds where an idle one takes a fraction of one.
patience=300

entry_name='Текст для новой цепи маркова'
short_result="['a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a']"
long_result="['abcdefghij'$(printf ", 'abcdefghij'%.0s" {1..8})]"
# What a screen reader is told of a result of more than 120 characters: its start, "…"
# and its length.
long_result_length="… (${#long_result} символов)"

# Waits for FILE to hold more than SIZE bytes.
wait_for_growth() {
  local file=$1 size=$2 tries
  for ((tries = 0; tries < patience; tries++)); do
    (($(stat -c %s "$file") > size)) && return 0
    sleep 0.1
  done
  return 1
}

# Waits for COUNT reports of a failure from the program in FILE: Qt may write its own
# warnings there before them.
wait_for_reports() {
  local file=$1 count=$2 tries
  for ((tries = 0; tries < patience; tries++)); do
    (($(grep -c '^olmiron: ' "$file") >= count)) && return 0
    sleep 0.1
  done
  return 1
}

# The texts that the speech server was given so far, one a line, from its log, which
# has each as "Queueing message |<speak>text</speak>|" with marks between the words.
queued_speech() {
  sed -En 's/^.*Queueing message \|(.*)\| with priority.*$/\1/p' "$SPEECH_DISPATCHER_LOG" 2>/dev/null |
    sed -E 's/<[^>]*>//g'
}
# How many of them hold TEXT.
times_queued() {
  queued_speech | grep -cF -- "$1"
}
# Waits until COUNT of them hold TEXT. Orca takes the program's events in turn, so once
# it has spoken of one, it has done with all that came before.
wait_for_speech() {
  local text=$1 count=$2 tries
  for ((tries = 0; tries < patience; tries++)); do
    (($(times_queued "$text") >= count)) && return 0
    sleep 0.1
  done
  echo "FAILED: Orca was not heard to speak '$text' $count times" >&2
  return 1
}
# Presses KEYS and waits for Orca to speak TEXT once more than before.
keys_then_speech() {
  local text=$1 before
  shift
  before=$(times_queued "$text")
  xdotool key --delay 100 "$@"
  wait_for_speech "$text" $((before + 1))
}

# The middle of the push button named NAME in the program's window, in screen pixels,
# as a screen reader finds it over AT-SPI: "X Y".
button_middle() {
  /usr/bin/python3 - "$1" <<'EOF'
import sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def find(node, name):
    if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == name:
        return node
    for index in range(node.get_child_count()):
        found = find(node.get_child_at_index(index), name)
        if found is not None:
            return found
    return None

desktop = Atspi.get_desktop(0)
for index in range(desktop.get_child_count()):
    application = desktop.get_child_at_index(index)
    if application is None or application.get_name() != "Ольмирон":
        continue
    button = find(application, sys.argv[1])
    if button is not None:
        extents = button.get_extents(Atspi.CoordType.SCREEN)
        print(extents.x + extents.width // 2, extents.y + extents.height // 2)
        sys.exit(0)
sys.exit(1)
EOF
}

# Makes the chain from TEXT as a user does with the focus in the entry: the entry's
# text replaced, then Return, which presses the change button, whose trace shows that
# it has run.
change_chain_from_entry() {
  local text=$1 size
  xdotool key ctrl+a BackSpace
  [[ -z $text ]] || xdotool type --delay 50 "$text"
  size=$(stat -c %s "$folder/stdout")
  xdotool key Return
  wait_for_growth "$folder/stdout" "$size" || { echo "FAILED: the change of chain to '$text' did not run" >&2; return 1; }
}

# The part that runs inside with_orca.sh: the program started, the presses above, each
# waited for until Orca has spoken of it, and a stop.
#   announce_test.sh --drive PROGRAM FOLDER
drive() {
  local program=$1 pid window status=0 middle failure
  folder=$2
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
  # The focus starts on Generate. Each step waits for the one before it to be spoken of.
  wait_for_speech 'Сгенерировать' 1 || status=1
  keys_then_speech "$entry_name" Tab || status=1
  change_chain_from_entry 'a a' || status=1
  keys_then_speech 'Сгенерировать' shift+Tab || status=1
  keys_then_speech "$short_result" space || status=1

  keys_then_speech "$entry_name" Tab || status=1
  change_chain_from_entry 'abcdefghij abcdefghij' || status=1
  if middle=$(button_middle 'Сгенерировать'); then
    # XTest moves the pointer and then presses, in that order.
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove $middle click 1
    wait_for_speech "$long_result_length" 1 || status=1
  else
    echo "FAILED: no button 'Сгенерировать' found over AT-SPI" >&2
    status=1
  fi
  keys_then_speech "$long_result_length" space || status=1

  keys_then_speech "$entry_name" Tab || status=1
  change_chain_from_entry '' || status=1
  keys_then_speech 'Сгенерировать' shift+Tab || status=1
  xdotool key space
  if wait_for_reports "$folder/stderr" 1; then
    failure=$(grep -m1 '^olmiron: ' "$folder/stderr")
    # From its second word on: the window may start it with a capital letter.
    wait_for_speech "${failure#olmiron: * }" 1 || status=1
  else
    echo "FAILED: generation did not fail" >&2
    status=1
  fi
  xdotool key space
  wait_for_reports "$folder/stderr" 2 || { echo "FAILED: generation did not fail again" >&2; status=1; }
  # A last move of the focus, spoken only once Orca has done with all before it.
  keys_then_speech "$entry_name" Tab || status=1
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
for tool in xdotool stat /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (script/bootstrap installs it)"
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' ||
  fail "Python's AT-SPI bindings are not installed (gir1.2-atspi-2.0, python3-gi; script/bootstrap installs them)"
[[ -x $program ]] || fail "$program is not a program"
folder=$(mktemp -d) || fail "cannot make a folder to run in"
trap 'rm -rf "$folder"' EXIT
mkdir -m 700 "$folder/runtime" || fail "cannot make $folder/runtime"
cp "$(dirname "$program")/ailogo.ico" "$folder/" || fail "no icon beside $program"

log=$folder/orca.log
bash "$here/with_orca.sh" "$log" bash "$here/announce_test.sh" --drive "$program" "$folder"
status=$?

# Orca's line is "SPEECH OUTPUT: 'text'", then a voice's name and its settings, "{...}".
spoken=$(sed -En "s/^.*SPEECH OUTPUT: '(.*)'( voice=[a-z]+)? ?\{.*\}\$/\1/p" "$log")
# Prints what Orca spoke, once, after the first fault found.
spoken_shown=0
wrong() {
  echo "FAILED: $*" >&2
  status=1
  if ((!spoken_shown)); then
    echo "What Orca spoke:" >&2
    sed 's/^/  /' <<<"$spoken" >&2
    spoken_shown=1
  fi
}

times=$(grep -cF -- "$short_result" <<<"$spoken")
((times == 1)) || wrong "Orca spoke the short result $times times for 1 press: $short_result"
# The long one by its start, which the whole result begins with, and its length.
long_start=${long_result:0:27}
times=$(grep -F -- "$long_result_length" <<<"$spoken" | grep -cF -- "$long_start")
((times == 2)) || wrong "Orca spoke the long result $times times for 2 presses: $long_start$long_result_length"
times=$(grep -cF -- "['" <<<"$spoken")
((times == 3)) || wrong "Orca spoke $times results for the 3 presses that showed one"

reports=$(grep -c '^olmiron: ' "$folder/stderr")
((reports == 2)) || wrong "the program reported $reports failures on stderr, not 2"
report=$(grep -m1 '^olmiron: ' "$folder/stderr")
failure=${report#olmiron: }
# The window may start the text with a capital letter.
capitalized=$(LC_ALL=C.UTF-8 bash -c 'printf %s "${1^}"' capitalize "$failure")
times=$(grep -cF -e "$failure" -e "$capitalized" <<<"$spoken")
((times == reports)) || wrong "Orca spoke the failure $times times for $reports failures: $failure"

((status == 0)) && echo "Orca spoke each result once for each press that showed it, and the failure once for each of the $reports: $failure"
exit "$status"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program from a desktop entry the way a desktop menu does, with gio launch
# on the X server that with_xvfb.sh started, and checks what got started: the window
# shows, with the class that the entry's StartupWMClass names; its process is PROGRAM
# itself (both the executable and argv[0]) running in FOLDER with its standard output on
# /dev/null; and the launcher printed nothing. Then
# stops that process, by the PID that its window names.
#   start_from_entry.sh ENTRY PROGRAM FOLDER SCRATCH_DIR
# A missing tool fails the check: script/bootstrap installs them all.
set -uo pipefail
entry=$1
program=$2
folder=$3
scratch=$4

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
for tool in gio xdotool xprop; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (script/bootstrap installs it)"
done

export XDG_RUNTIME_DIR=$scratch/runtime
rm -rf "$XDG_RUNTIME_DIR"
{ mkdir -p "$scratch" && mkdir -m 700 "$XDG_RUNTIME_DIR"; } || fail "cannot make $XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
gio launch "$entry" >"$scratch/launcher.out" 2>"$scratch/launcher.err" || fail "gio launch: $(cat "$scratch/launcher.err")"
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Ольмирон$' | head -1)
[[ -n $window ]] || fail "no window appeared: $(cat "$scratch/launcher.err")"
# A desktop ties the window to its entry by the window's class, which the entry names.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.* = "[^"]*", "\([^"]*\)"$/\1/p')
entry_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ -n $wm_class && $wm_class == "$entry_class" ]] ||
  fail "the window's class is '$wm_class', the entry's StartupWMClass '$entry_class'"
pid=$(xprop -id "$window" _NET_WM_PID | sed -n 's/.* = //p')
[[ $pid =~ ^[0-9]+$ ]] || fail "the window names no process"
executable=$(readlink "/proc/$pid/exe")
IFS= read -r -d '' argv0 <"/proc/$pid/cmdline"
stdout=$(readlink "/proc/$pid/fd/1")
cwd=$(readlink "/proc/$pid/cwd")
kill "$pid"
[[ $executable == "$program" ]] || fail "the entry started $executable, not $program"
[[ $argv0 == "$program" ]] || fail "the program started from the menu has argv[0] $argv0, not $program"
[[ $stdout == /dev/null ]] || fail "standard output of the program started from the menu is $stdout"
[[ $cwd == "$folder" ]] || fail "the program runs in $cwd, not $folder"
[[ ! -s $scratch/launcher.out ]] || fail "the launcher's output got: $(head -c 200 "$scratch/launcher.out")"

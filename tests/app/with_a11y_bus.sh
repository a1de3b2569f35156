#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an accessibility bus of its own, as on a desktop where assistive
# technology is on, but with no screen reader listening:
#   with_a11y_bus.sh COMMAND...
# Starts a private D-Bus session bus and the accessibility bus on it, announced as
# enabled (at-spi-bus-launcher, which starts the registry when it is first asked for),
# runs COMMAND with DBUS_SESSION_BUS_ADDRESS naming that session bus, so that a Qt
# program started there turns its accessibility bridge on and a client such as gdbus
# reaches it, then stops them all and exits with COMMAND's status. A missing tool fails
# the run: script/bootstrap installs them all.
set -uo pipefail
source "$(dirname "$0")/a11y_bus_address.sh"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
(($# >= 1)) || { echo "usage: with_a11y_bus.sh COMMAND..." >&2; exit 2; }
for tool in dbus-daemon dbus-send gdbus; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (script/bootstrap installs it)"
done
bus_launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $bus_launcher ]] || fail "$bus_launcher is not installed (at-spi2-core; script/bootstrap installs it)"

scratch=$(mktemp -d) || fail "cannot make a scratch folder"
session_bus=''
bus_launcher_pid=''
stop_all() {
  # The launcher takes its bus down with it, and the registry goes with that bus.
  if [[ -n $bus_launcher_pid ]]; then
    kill "$bus_launcher_pid" 2>/dev/null
    wait "$bus_launcher_pid" 2>/dev/null
  fi
  [[ -n $session_bus ]] && kill "$session_bus" 2>/dev/null
  rm -rf "$scratch"
}
trap stop_all EXIT
trap 'exit 1' INT TERM HUP

# No setting of the user's reaches the buses; GSettings keeps its values in memory.
mkdir -m 700 "$scratch/runtime" || fail "cannot make $scratch/runtime"
environment=(HOME="$scratch" XDG_RUNTIME_DIR="$scratch/runtime" GSETTINGS_BACKEND=memory)

{ read -r address && read -r session_bus; } < <(
  env "${environment[@]}" dbus-daemon --session --fork --nopidfile \
    --print-address=1 --print-pid=1 2>"$scratch/dbus.err")
[[ -n ${address:-} && ${session_bus:-} =~ ^[0-9]+$ ]] ||
  { session_bus=''; fail "the session bus did not start: $(cat "$scratch/dbus.err")"; }
export DBUS_SESSION_BUS_ADDRESS=$address
# A desktop's own accessibility bus, which libatspi and Qt would take over this one.
unset AT_SPI_BUS_ADDRESS

env "${environment[@]}" "$bus_launcher" --launch-immediately --a11y=1 \
  >"$scratch/launcher.log" 2>&1 &
bus_launcher_pid=$!
a11y_address=$(a11y_bus_address "$bus_launcher_pid")
[[ -n $a11y_address ]] || fail "the accessibility bus did not start: $(cat "$scratch/launcher.log")"

"$@"
status=$?
exit "$status"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command while a real screen reader listens, as on a desktop with Orca on:
#   with_orca.sh LOG COMMAND...
# on the X server in DISPLAY (with_xvfb.sh starts one). Starts a private D-Bus session
# bus, the accessibility bus with its registry, a speech server whose synthesizer says
# nothing into a silent sound device, and Orca writing its debug output to LOG. Once
# Orca listens, runs COMMAND with DBUS_SESSION_BUS_ADDRESS naming that session bus:
# a Qt program started there finds the accessibility bus the way it does on a desktop
# and turns its bridge on, as the screen reader has switched accessibility on. Then
# stops them all, whatever happened, and exits with COMMAND's status.
#
# Every text that Orca speaks is in LOG on a line "SPEECH OUTPUT: 'text'", written as
# Orca hands it to the speech server. Orca writes LOG through a buffer, so LOG is
# complete only once this script is done. The speech server's own log, which has each
# text as it comes in, as "Queueing message |<speak>text</speak>|" with SSML marks
# between the words, is in SPEECH_DISPATCHER_LOG while COMMAND runs, and is kept as
# LOG.speech-dispatcher. A missing tool fails the run: script/bootstrap installs them all.
set -uo pipefail
source "$(dirname "$0")/a11y_bus_address.sh"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
if (($# < 2)); then
  echo "usage: with_orca.sh LOG COMMAND..." >&2
  exit 2
fi
log=$1
shift

for tool in unshare mount dbus-daemon dbus-send orca speech-dispatcher; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (script/bootstrap installs it)"
done

# Orca will not start while any other process of the same user is named orca, which
# another run of this script may have going, on this machine or in a Debian root on it.
# So the whole run, COMMAND included, has a process namespace of its own, where this
# script is process 1: Orca sees only its own run, and whatever is left when this script
# ends goes with the namespace. Without root, a user namespace gives the right to make it.
if (($$ != 1)); then
  as_root=()
  ((EUID == 0)) || as_root=(--user --map-root-user)
  # Mounts keep their propagation: in a Debian root made by script/in-debian, / is no
  # mount point, which unshare's default of making / private does not take.
  exec unshare "${as_root[@]}" --pid --fork --mount --propagation unchanged --kill-child \
    bash "$0" "$log" "$@"
fi
# The namespace's own /proc, made private first, so that it shows in no other mount
# namespace.
{ mount --make-private /proc && mount -t proc proc /proc; } ||
  fail "cannot mount a /proc of this run's own"
bus_launcher=/usr/libexec/at-spi-bus-launcher
[[ -x $bus_launcher ]] || fail "$bus_launcher is not installed (at-spi2-core; script/bootstrap installs it)"
[[ -n ${DISPLAY:-} ]] || fail "no DISPLAY: run this under an X server (with_xvfb.sh)"
: >"$log" || fail "cannot write $log"

scratch=$(mktemp -d) || fail "cannot make a scratch folder"
session_bus=''
bus_launcher_pid=''
speech_pid=''
orca_pid=''

# Sends TERM, gives the process five seconds, then KILL; reaps it either way.
stop_process() {
  local pid=$1 tries=0
  [[ -n $pid ]] || return 0
  kill "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null && ((tries < 50)); do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
stop_all() {
  # Orca first, so that it still finds the buses and the speech server as it closes,
  # and flushes LOG.
  stop_process "$orca_pid"
  stop_process "$speech_pid"
  if [[ -d $scratch/runtime/speech-dispatcher/log ]]; then
    cp "$scratch/runtime/speech-dispatcher/log/speech-dispatcher.log" "$log.speech-dispatcher" 2>/dev/null
  fi
  # The launcher takes its bus down with it, and the registry goes with that bus.
  stop_process "$bus_launcher_pid"
  [[ -n $session_bus ]] && kill "$session_bus" 2>/dev/null
  rm -rf "$scratch"
}
trap stop_all EXIT
trap 'exit 1' INT TERM HUP

# The screen reader and its speech server get a home of their own, so no setting of
# the user's reaches them and nothing asks for a first-time setup. GSettings keeps its
# values in memory: no dconf service gets started.
mkdir -p "$scratch/home" "$scratch/config/speech-dispatcher" "$scratch/data" "$scratch/cache" \
  "$scratch/orca" || fail "cannot fill $scratch"
mkdir -m 700 "$scratch/runtime" || fail "cannot make $scratch/runtime"
reader_environment=(
  HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
  XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" GSETTINGS_BACKEND=memory
)

# Synthesizer: speech-dispatcher's dummy module, into ALSA's null device, the only sound
# output that every machine has. The speech server logs each text that it is given.
printf 'pcm.!default { type null }\n' >"$scratch/home/.asoundrc"
cat >"$scratch/config/speech-dispatcher/speechd.conf" <<'EOF'
LogLevel 5
LogDir "default"
AudioOutputMethod "alsa"
AddModule "dummy" "sd_dummy" "dummy.conf"
DefaultModule dummy
EOF

# The session bus: the standard configuration, which starts the accessibility bus on
# demand; its address and its process on two lines.
{ read -r address && read -r session_bus; } < <(
  env "${reader_environment[@]}" dbus-daemon --session --fork --nopidfile \
    --print-address=1 --print-pid=1 2>"$scratch/dbus.err")
[[ -n ${address:-} && ${session_bus:-} =~ ^[0-9]+$ ]] ||
  { session_bus=''; fail "the session bus did not start: $(cat "$scratch/dbus.err")"; }
export DBUS_SESSION_BUS_ADDRESS=$address
# A desktop's own accessibility bus, which libatspi would take over this one.
unset AT_SPI_BUS_ADDRESS

# The accessibility bus, announced as enabled and with a screen reader on, as a desktop
# session does once its screen reader starts.
env "${reader_environment[@]}" "$bus_launcher" --launch-immediately --a11y=1 --screen-reader=1 \
  >"$scratch/launcher.log" 2>&1 &
bus_launcher_pid=$!
a11y_address=$(a11y_bus_address "$bus_launcher_pid")
[[ -n $a11y_address ]] || fail "the accessibility bus did not start: $(cat "$scratch/launcher.log")"

env "${reader_environment[@]}" speech-dispatcher --run-single --timeout 0 \
  >"$scratch/speech.log" 2>&1 &
speech_pid=$!
speech_socket=$scratch/runtime/speech-dispatcher/speechd.sock
for ((tries = 0; tries < 100; tries++)); do
  [[ -S $speech_socket ]] && break
  kill -0 "$speech_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -S $speech_socket ]] || fail "the speech server did not start: $(cat "$scratch/speech.log")"

env "${reader_environment[@]}" orca --debug-file "$log" --user-prefs "$scratch/orca" \
  >"$scratch/orca.log" 2>&1 &
orca_pid=$!

# Orca listens once it has told the registry which events it wants, among them a
# window's activation and an object's showing; the registry names them as
# "Window:Activate:". Thirty seconds, as a busy machine starts Python slowly.
listening=0
for ((tries = 0; tries < 300; tries++)); do
  events=$(dbus-send --bus="$a11y_address" --print-reply --dest=org.a11y.atspi.Registry \
    /org/a11y/atspi/registry org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null)
  if grep -qi '"Window:Activate' <<<"$events" && grep -qi '"Object:StateChanged:Showing' <<<"$events"; then
    listening=1
    break
  fi
  kill -0 "$orca_pid" 2>/dev/null || break
  sleep 0.1
done
((listening)) || fail "Orca did not start listening: $(tail -c 2000 "$scratch/orca.log")"

# The speech server's log grows as Orca speaks, unlike LOG: a check made while COMMAND
# runs reads it there.
export SPEECH_DISPATCHER_LOG=$scratch/runtime/speech-dispatcher/log/speech-dispatcher.log
"$@"
status=$?
exit "$status"

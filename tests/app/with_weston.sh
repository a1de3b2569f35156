#!/bin/sh
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test inside a Wayland session as a desktop has one: a live compositor (weston
# on its headless backend) in WAYLAND_DISPLAY and XDG_SESSION_TYPE=wayland, on top of
# whatever DISPLAY the caller gives (with_xvfb.sh), as XWayland gives it on a desktop.
# A missing weston fails the test: script/bootstrap installs it.
if ! command -v weston >/dev/null 2>&1; then
  echo "FAILED: weston is not installed (script/bootstrap installs it)" >&2
  exit 1
fi
runtime=$(mktemp -d) || exit 1
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-test \
  --idle-time=0 >"$runtime/weston.log" 2>&1 &
compositor=$!
stop() {
  kill "$compositor" 2>/dev/null
  wait "$compositor" 2>/dev/null
  rm -rf "$runtime"
}
trap stop EXIT
trap 'exit 1' INT TERM

# The socket appears once weston listens; give it ten seconds.
tries=0
until [ -S "$runtime/wayland-test" ]; do
  if ! kill -0 "$compositor" 2>/dev/null || [ "$tries" -ge 100 ]; then
    echo "FAILED: weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done

# An absolute socket path, so a child with an XDG_RUNTIME_DIR of its own still finds it.
WAYLAND_DISPLAY=$runtime/wayland-test XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR=$runtime "$@"
status=$?
exit "$status"

#!/bin/sh
# Runs a test under a fresh X server of its own, with a 1025 x 769 screen. A missing X
# tool fails the test: script/bootstrap installs them all.
for tool in xvfb-run Xvfb xauth xwininfo xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAILED: $tool is not installed (script/bootstrap installs it)" >&2
    exit 1
  fi
done
exec xvfb-run --auto-servernum --server-args="-screen 0 1025x769x24 -nolisten tcp" "$@"

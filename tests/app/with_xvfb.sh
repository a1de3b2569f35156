#!/bin/sh
# Runs a test under a fresh X server of its own, with a 1025 x 769 screen, or reports
# it skipped (status 77) when the X tools it needs are missing.
for tool in xvfb-run Xvfb xauth xwininfo xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (script/bootstrap installs it)"
    exit 77
  fi
done
exec xvfb-run --auto-servernum --server-args="-screen 0 1025x769x24 -nolisten tcp" "$@"

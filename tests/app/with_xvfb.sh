#!/bin/sh
# Runs a test under a fresh X server of its own, with a 1025 x 769 screen. A missing X
# tool fails the test: script/bootstrap installs them all.
#
# The whole run has a process namespace of its own, with this script as its process 1:
# whatever the test starts (the X server, session and accessibility buses that fork into
# the background, a screen reader) ends with it. That holds when the test is killed at
# its time-out too, when no trap of a wrapper runs: the namespace's first process is
# killed with the process that made it, and all the others with the first. The run's
# own /proc shows the run's processes by the numbers they have in it.
for tool in unshare mount xvfb-run Xvfb xauth xwininfo xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAILED: $tool is not installed (script/bootstrap installs it)" >&2
    exit 1
  fi
done
if [ "$$" != 1 ]; then
  as_root=
  [ "$(id -u)" = 0 ] || as_root="--user --map-root-user"
  # Mounts keep their propagation: in a Debian root made by script/in-debian, / is no
  # mount point, which unshare's default of making / private does not take.
  # shellcheck disable=SC2086 # as_root is two words or none
  exec unshare $as_root --pid --fork --kill-child --mount --propagation unchanged sh "$0" "$@"
fi
if ! { mount --make-private /proc && mount -t proc proc /proc; }; then
  echo "FAILED: cannot mount a /proc of this run's own" >&2
  exit 1
fi
# Not exec'd: as a namespace's process 1, xvfb-run never hears from its X server that
# it is ready, and waits for ever.
xvfb-run --auto-servernum --server-args="-screen 0 1025x769x24 -nolisten tcp" "$@"

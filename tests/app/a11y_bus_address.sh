# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# What with_a11y_bus.sh and with_orca.sh share. Sourced; defines functions only.

# a11y_bus_address LAUNCHER_PID: prints the address of the accessibility bus that the
# at-spi-bus-launcher LAUNCHER_PID runs on the session bus, once it is up; nothing when
# the launcher ends first or thirty seconds (a busy machine) go by. Only once the
# launcher owns its name is it asked for the address: a call to the name before that
# makes the session bus start a launcher of its own, without the options of ours, which
# then answers that accessibility is off.
a11y_bus_address() {
  local launcher=$1 tries
  for ((tries = 0; tries < 300; tries++)); do
    if dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true; then
      dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' '
      return
    fi
    kill -0 "$launcher" 2>/dev/null || return
    sleep 0.1
  done
}

#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs orca_focus_bench on an X server of its own with Orca listening, and prints its
# table: how long Orca takes to speak once the focus reaches the result label.
#   bench/orca_focus.sh build/default/bench/orca_focus_bench [ORCA_LOG]
# ORCA_LOG keeps Orca's debug output (by default it goes with a scratch folder).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($# >= 1 && $# <= 2)) || { echo "usage: orca_focus.sh ORCA_FOCUS_BENCH [ORCA_LOG]" >&2; exit 2; }
bench=$(realpath "$1")
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
log=${2:-$scratch/orca.log}
QT_QPA_PLATFORM=xcb sh "$here/../tests/app/with_xvfb.sh" \
  bash "$here/../tests/app/with_orca.sh" "$log" "$bench"

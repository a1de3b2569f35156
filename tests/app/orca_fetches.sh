#!/bin/bash
# SPDX-FileCopyrightText: 2026 Brakkenwold
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs COMMAND while Orca listens (with_orca.sh), then checks in Orca's debug log, which
# is whole only once Orca has stopped, that nothing Orca logged ran to more than LIMIT
# characters on a line: Orca logs each text it fetches from the program, and a fetch of
# a whole result of millions of characters shows as a line of that length.
#   orca_fetches.sh LOG LIMIT COMMAND...
# Exits with COMMAND's status, or 1 when a line is longer.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if (($# < 3)); then
  echo "usage: orca_fetches.sh LOG LIMIT COMMAND..." >&2
  exit 2
fi
log=$1
limit=$2
shift 2
bash "$here/with_orca.sh" "$log" "$@"
status=$?
((status == 0)) || exit "$status"
longest=$(awk '{ if (length($0) > longest) longest = length($0) } END { print longest + 0 }' "$log")
if ((longest > limit)); then
  echo "FAILED: Orca's debug log has a line of $longest characters, over $limit: it fetched that much" >&2
  exit 1
fi
echo "The longest line in Orca's debug log has $longest characters (at most $limit)"

#!/usr/bin/env bash
# The command-line figures of the trace writer, measured as a user would see them:
#  - the building trace into `| cat > /dev/null` against `cat FILE | cat > /dev/null`
#    for a file of the same size, in alternating rounds (the ratio is the trace's
#    throughput over cat's: 1 is as fast as cat);
#  - the writer's user time per GB of trace;
#  - peak memory per token of building a 10^6-token text with the trace discarded.
# Usage: bench/pipe_vs_cat.sh [BUILD_DIR]   (env TOKENS=2000 ROUNDS=3)
set -euo pipefail
build=${1:-build/default}
tokens=${TOKENS:-2000}
rounds=${ROUNDS:-3}
chaintrace=$build/tools/chaintrace
make_text=$build/bench/make_text
[[ -x $chaintrace && -x $make_text ]] || { echo "build first: cmake --build --preset default" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_text" "$tokens" > "$work/text"
"$chaintrace" build "$work/text" > "$work/trace"
bytes=$(stat -c %s "$work/trace")
echo "text: $tokens tokens, trace: $bytes bytes"

seconds() { awk -v s="$1" 'BEGIN { printf "%.3f", s }'; }
for ((round = 1; round <= rounds; ++round)); do
  # /usr/bin/time measures the first command of each pipeline: the writer.
  read -r trace_user trace_real < <({ /usr/bin/time -f "%U %e" "$chaintrace" build "$work/text" | cat > /dev/null; } 2>&1)
  read -r cat_real < <({ /usr/bin/time -f "%e" cat "$work/trace" | cat > /dev/null; } 2>&1)
  awk -v tr="$trace_real" -v cr="$cat_real" -v tu="$trace_user" -v b="$bytes" -v r="$round" 'BEGIN {
    printf "round %d: trace %.2f s (%.0f MB/s), cat %.2f s (%.0f MB/s), trace/cat throughput %.2f, writer user %.3f s/GB\n",
      r, tr, b / tr / 1e6, cr, b / cr / 1e6, cr / tr, tu / (b / 1e9) }'
done

"$make_text" 1000000 > "$work/million"
read -r peak_kb < <({ /usr/bin/time -f "%M" "$chaintrace" chain "$work/million" > /dev/null; } 2>&1)
awk -v kb="$peak_kb" 'BEGIN { printf "10^6 tokens, trace discarded: peak RSS %.1f MB, %.0f bytes per token\n", kb / 1024, kb * 1024 / 1e6 }'

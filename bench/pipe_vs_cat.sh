#!/usr/bin/env bash
# The command-line figures of the trace writer, measured as a user would see them:
#  - the building trace, and then the generation trace, into `| cat > /dev/null`
#    against `cat FILE | cat > /dev/null` for a file of the same size, in alternating
#    rounds (the ratio is the trace's throughput over cat's: 1 is as fast as cat);
#  - the writer's user time per GB of trace;
#  - peak memory per token of building a 10^6-token text with the trace discarded.
# Usage: bench/pipe_vs_cat.sh [BUILD_DIR]   (env TOKENS=2000 ROUNDS=3 WALKS=2000)
set -euo pipefail
build=${1:-build/default}
tokens=${TOKENS:-2000}
rounds=${ROUNDS:-3}
walks=${WALKS:-2000}
chaintrace=$build/tools/chaintrace
make_text=$build/bench/make_text
[[ -x $chaintrace && -x $make_text ]] || { echo "build first: cmake --build --preset default" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# compare LABEL COMMAND...: the command's stdout against cat of a file of its size.
compare() {
  local label=$1
  shift
  "$@" > "$work/trace" 2> /dev/null || true
  local bytes
  bytes=$(stat -c %s "$work/trace")
  echo "$label: $bytes bytes of trace"
  for ((round = 1; round <= rounds; ++round)); do
    # /usr/bin/time measures the first command of each pipeline: the writer.
    /usr/bin/time -o "$work/writer" -f "%U %e" "$@" 2> /dev/null | cat > /dev/null || true
    /usr/bin/time -o "$work/cat" -f "%e" cat "$work/trace" | cat > /dev/null
    read -r trace_user trace_real < <(tail -n 1 "$work/writer")
    read -r cat_real < "$work/cat"
    awk -v tr="$trace_real" -v cr="$cat_real" -v tu="$trace_user" -v b="$bytes" -v r="$round" 'BEGIN {
      printf "  round %d: trace %.2f s (%.0f MB/s), cat %.2f s (%.0f MB/s), trace/cat throughput %.2f, writer user %.3f s/GB\n",
        r, tr, b / tr / 1e6, cr, b / cr / 1e6, cr / tr, tu / (b / 1e9) }'
  done
}

"$make_text" "$tokens" > "$work/text"
compare "build, $tokens tokens" "$chaintrace" build "$work/text"
"$make_text" 20000 > "$work/prose"
compare "say, $walks walks over a 20000-token text" "$chaintrace" say "$work/prose" --times "$walks" --seed 1

"$make_text" 1000000 > "$work/million"
/usr/bin/time -o "$work/peak" -f "%M" "$chaintrace" chain "$work/million" > /dev/null
read -r peak_kb < "$work/peak"
awk -v kb="$peak_kb" 'BEGIN { printf "10^6 tokens, trace discarded: peak RSS %.1f MB, %.0f bytes per token\n", kb / 1024, kb * 1024 / 1e6 }'

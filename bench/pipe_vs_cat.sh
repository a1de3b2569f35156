#!/usr/bin/env bash
# The command-line figures of the trace writer, measured as a user would see them:
#  - the building trace, and then the generation trace, into `| cat > /dev/null`
#    against `cat FILE | cat > /dev/null` for a file of the same size, in alternating
#    rounds (the ratio is the trace's throughput over cat's: 1 is as fast as cat);
#  - the writer's user and system CPU time per GB of trace, summed over the rounds,
#    where the sum is large enough to mean something;
#  - peak memory per token of building a 10^6-token text with the trace discarded,
#    and the size of that chain's text form, which a chain built for a read trace keeps.
# Usage: bench/pipe_vs_cat.sh [BUILD_DIR]
#   env TOKENS=2000 ROUNDS=3 WALKS=2000 BIG_TOKENS=1000000 BIG_WALKS=100
#   PARTS="build say big-say memory" (any of them, in that order)
# big-say is the generation trace of a chain of BIG_TOKENS tokens, where the chain's
# text form makes up nearly all of each walk's trace (about 1 GB with the defaults).
#
# Space: cat needs each trace as a file. The traces are written one at a time to a
# folder made under $TMPDIR (/tmp when unset) and removed at exit; with the defaults
# the largest, the building trace of 2000 tokens, is about 3.5 GB. Each trace is first
# counted through a pipe, and the script stops before writing it when the folder's
# file system has less room than that.
set -euo pipefail
# One decimal point for bash's clock and awk's figures, whatever the user's locale.
export LC_ALL=C
build=${1:-build/default}
tokens=${TOKENS:-2000}
rounds=${ROUNDS:-3}
walks=${WALKS:-2000}
big_tokens=${BIG_TOKENS:-1000000}
big_walks=${BIG_WALKS:-100}
parts=" ${PARTS:-build say big-say memory} "
chaintrace=$build/tools/chaintrace
make_text=$build/bench/make_text
[[ -x $chaintrace && -x $make_text ]] || { echo "build first: cmake --build --preset default" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

# /usr/bin/time gives CPU times in whole hundredths of a second, so a sum over the
# rounds is short by up to one hundredth per round. A sum becomes a figure per GB only
# when that is at most 5 % of it: at least 0.2 s per round.
cpu_floor_seconds=$(awk -v r="$rounds" 'BEGIN { print 0.2 * r }')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "temporary files in $work"

# write_trace_file COMMAND...: the command's stdout as $work/trace, when there is room.
write_trace_file() {
  local bytes free
  bytes=$({ "$@" 2> /dev/null || true; } | wc -c)
  free=$(df --output=avail -B1 "$work" | tail -n 1)
  if ((bytes > free)); then
    echo "the trace is $bytes bytes, $work has room for $free: set TMPDIR to a larger file system, or lower TOKENS or WALKS" >&2
    exit 1
  fi
  "$@" > "$work/trace" 2> /dev/null || true
}

# compare LABEL COMMAND...: the command's stdout against cat of a file of its size.
compare() {
  local label=$1
  shift
  write_trace_file "$@"
  local bytes
  bytes=$(stat -c %s "$work/trace")
  echo "$label: $bytes bytes of trace"
  local user_sum=0 system_sum=0
  for ((round = 1; round <= rounds; ++round)); do
    # Wall time from bash's microsecond clock; /usr/bin/time gives the writer's CPU
    # times, as it measures the first command of the pipeline.
    local start=$EPOCHREALTIME
    /usr/bin/time -o "$work/writer" -f "%U %S" "$@" 2> /dev/null | cat > /dev/null || true
    local trace_real
    trace_real=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
    start=$EPOCHREALTIME
    cat "$work/trace" | cat > /dev/null
    local cat_real
    cat_real=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
    local user system
    read -r user system < <(tail -n 1 "$work/writer")
    user_sum=$(awk -v s="$user_sum" -v t="$user" 'BEGIN { print s + t }')
    system_sum=$(awk -v s="$system_sum" -v t="$system" 'BEGIN { print s + t }')
    awk -v tr="$trace_real" -v cr="$cat_real" -v b="$bytes" -v r="$round" 'BEGIN {
      printf "  round %d: trace %.3f s (%.0f MB/s), cat %.3f s (%.0f MB/s), trace/cat throughput %.2f\n",
        r, tr, b / tr / 1e6, cr, b / cr / 1e6, cr / tr }'
  done
  rm -f "$work/trace"
  awk -v u="$user_sum" -v s="$system_sum" -v b="$bytes" -v r="$rounds" -v floor="$cpu_floor_seconds" '
    function per_gb(name, seconds) {
      if (seconds < floor)
        return sprintf("%s %.2f s, under %g s: too little for a figure per GB", name, seconds, floor)
      return sprintf("%s %.2f s, %.3f s/GB", name, seconds, seconds / gb)
    }
    BEGIN {
      gb = b * r / 1e9
      printf "  writer CPU over %d rounds (%.2f GB): %s; %s\n", r, gb, per_gb("user", u), per_gb("system", s)
    }'
}

if [[ $parts == *" build "* ]]; then
  "$make_text" "$tokens" > "$work/text"
  compare "build, $tokens tokens" "$chaintrace" build "$work/text"
fi
if [[ $parts == *" say "* ]]; then
  "$make_text" 20000 > "$work/prose"
  compare "say, $walks walks over a 20000-token text" "$chaintrace" say "$work/prose" --times "$walks" --seed 1
fi
if [[ $parts == *" big-say "* ]]; then
  "$make_text" "$big_tokens" > "$work/big"
  compare "say, $big_walks walks over a $big_tokens-token text" "$chaintrace" say "$work/big" --times "$big_walks" --seed 1
fi
if [[ $parts == *" memory "* ]]; then
  "$make_text" 1000000 > "$work/million"
  /usr/bin/time -o "$work/peak" -f "%M" "$chaintrace" chain "$work/million" > /dev/null
  read -r peak_kb < "$work/peak"
  awk -v kb="$peak_kb" 'BEGIN { printf "10^6 tokens, trace discarded: peak RSS %.1f MB, %.0f bytes per token\n", kb / 1024, kb * 1024 / 1e6 }'
  text_form_bytes=$("$chaintrace" chain "$work/million" | wc -c)
  awk -v b="$text_form_bytes" 'BEGIN { printf "10^6 tokens: the chain'"'"'s text form is %.1f MB\n", (b - 1) / 1e6 }'
fi

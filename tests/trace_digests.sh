#!/bin/bash
# The chain, the building trace and the generation trace of a fixed, varied set of texts,
# as the SHA-256 of each: emoji, combining marks, control characters, invalid UTF-8,
# seeded random bytes, the fuzz seed corpus, and a grid of weights (every count of every
# follower-list length up to 40). Every architecture must give the same digests as
# amd64, whose are in tests/data/trace_digests.txt:
#   trace_digests.sh CHAINTRACE              prints the digests
#   trace_digests.sh CHAINTRACE EXPECTED     fails, showing the difference, unless equal
set -uo pipefail
(($# == 1 || $# == 2)) || { echo "usage: trace_digests.sh CHAINTRACE [EXPECTED]" >&2; exit 2; }
chaintrace=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

printf '\360\237\230\200 \360\237\221\215\360\237\217\275 \360\237\230\200 \360\237\221\215\360\237\217\275 \360\237\230\200' >"$work/emoji"
printf 'e\314\201 a\314\212\314\201 e\314\201 a\314\212\314\201 e\314\201' >"$work/combining"
printf 'a\tb a\nb a\rb \001 a\177 \033[0m a \302\205 a' >"$work/controls"
printf '\377 \300\200 a \355\240\200 \377 a \360\220 \377' >"$work/invalid_utf8"
# Seeded random bytes, a quarter of them spaces, from a linear congruential generator
# in the shell's own 64-bit arithmetic.
state=12345
random_bytes() {
  local count=$1 out='' byte
  for ((i = 0; i < count; i++)); do
    state=$(((state * 6364136223846793005 + 1442695040888963407) & 0x7fffffffffffffff))
    byte=$(((state >> 33) & 0xff))
    ((byte % 4 == 0)) && byte=32
    out+=$(printf '\\%03o' "$byte")
  done
  printf '%b' "$out"
}
for n in 1 2 3; do random_bytes 300 >"$work/random_$n"; done
# Word w_L_c comes L times: c times before p, L - c times before q.
for ((length = 2; length <= 40; length++)); do
  for ((count = 1; count < length; count++)); do
    for ((k = 0; k < length; k++)); do
      if ((k < count)); then printf 'w_%d_%d p ' "$length" "$count"; else printf 'w_%d_%d q ' "$length" "$count"; fi
    done
  done
done >"$work/weight_grid"

digest() { sha256sum | cut -d' ' -f1; }
run() {  # MODE FILE [ARGUMENT...]: the digest of what it writes on stdout, and its status
  local mode=$1 file=$2
  shift 2
  local sum status
  sum=$("$chaintrace" "$mode" "$file" "$@" 2>/dev/null | digest)
  status=${PIPESTATUS[0]}
  echo "$sum $status $mode $(basename "$file") $*"
}
{
  for file in "$work"/emoji "$work"/combining "$work"/controls "$work"/invalid_utf8 \
    "$work"/random_* "$source_dir"/fuzz/corpus/build/*; do
    run build "$file"
    run chain "$file"
    run say "$file" --steps 8 --times 3 --seed 7
  done
  run chain "$work/weight_grid"
  run say "$work/weight_grid" --steps 8 --times 2 --seed 11
} >"$work/digests"
if (($# == 1)); then
  cat "$work/digests"
  exit 0
fi
if ! diff -u "$2" "$work/digests"; then
  echo "FAILED: the digests differ from amd64's ($2)" >&2
  exit 1
fi
echo "trace_digests.sh: $(wc -l <"$work/digests") digests as amd64's"

# shellcheck shell=bash
# What script/fuzz-smoke and script/fuzz-campaign share: building the libFuzzer
# targets, and the one command line that runs a target over its inputs. Sourced from
# the top of the source tree; defines functions only.

# The targets, by the name after fuzz_: fuzz/CMakeLists.txt lists them, and fuzz_build
# reads them from the build folder.
fuzz_targets=()

# fuzz_check_target NAME: fails, naming the targets, unless NAME is one of them. After
# fuzz_build.
fuzz_check_target() {
  local name
  for name in "${fuzz_targets[@]}"; do [[ $1 == "$name" ]] && return 0; done
  echo "$0: no fuzz target '$1' (${fuzz_targets[*]})" >&2
  return 2
}

# fuzz_build: configures and builds the fuzz preset (the release's clang, ASan, UBSan,
# libFuzzer).
fuzz_build() {
  CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} cmake --workflow --preset fuzz
  mapfile -t fuzz_targets <build/fuzz/fuzz/targets
}

# fuzz_run NAME WORK [LIBFUZZER_OPTION...]: runs fuzz_NAME with the given options (a
# time or run limit, a seed) after the shared ones, which they may override. New inputs
# go to WORK/corpus/NAME, the committed seed corpus and fuzz/regressions/NAME are only
# read, and an input that finds a fault is saved as WORK/artifacts/NAME-*. Any finding
# (a failed check, a sanitizer report, a leak, a timeout, running out of memory) makes
# it fail. libFuzzer writes its log on stderr.
fuzz_run() {
  local name=$1 work=$2
  shift 2
  mkdir -p "$work/corpus/$name" "$work/artifacts"
  local inputs=("fuzz/corpus/$name")
  if [[ -d fuzz/regressions/$name ]]; then inputs+=("fuzz/regressions/$name"); fi
  # ASan keeps the stack of every allocation, and a stack that runs into Qt, built
  # without frame pointers, is unwound into garbage: the widget targets then store new
  # stacks for good at every input, some two gigabytes in a million inputs, and spend a
  # fifth of their time on it. The allocating function and its caller are all that can
  # be trusted of such a stack; ASAN_OPTIONS from the environment come after and may
  # ask for more.
  ASAN_OPTIONS="malloc_context_size=2${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    "build/fuzz/fuzz/fuzz_$name" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$(realpath "$work")/artifacts/$name-" "$@" "$work/corpus/$name" "${inputs[@]}"
}

# fuzz_executions LOG: the number of inputs that the run logged in LOG executed, 0 if
# it never finished.
fuzz_executions() {
  sed -nE 's/^Done ([0-9]+) runs.*/\1/p' "$1" | grep . || echo 0
}

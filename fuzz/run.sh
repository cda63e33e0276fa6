#!/usr/bin/env bash
# make fuzz: run.sh BUILD_DIR SECONDS JOBS runs every fuzz target of
# BUILD_DIR (a ZAN_FUZZ build) for SECONDS, JOBS targets at once, from the
# seeds make-seeds.sh makes, the inputs found before (BUILD_DIR/fuzz/corpus/)
# and the regressions.  Every input that fails is copied into
# fuzz/regressions/TARGET/, which the tests replay.  Exits with 1 when
# anything failed.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
jobs=$3
work=$build/fuzz
targets=()
for program in "$work"/*; do
  [ -f "$program" ] && [ -x "$program" ] && targets+=("$(basename "$program")")
done
[ ${#targets[@]} -gt 0 ] || { echo "No fuzz targets in $work" >&2; exit 1; }

# The targets sync the files they write: on a tmpfs that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

echo "Making the seeds in $work/seeds"
bash "$source_dir/make-seeds.sh" "$work/seeds" "$build"

fuzz_one() {
  local name=$1
  local corpus=$work/corpus/$name artifacts=$work/artifacts/$name
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts" "$work/seeds/$name"
  local inputs=("$corpus" "$work/seeds/$name")
  [ ! -d "$source_dir/regressions/$name" ] || inputs+=("$source_dir/regressions/$name")
  # A target's dictionary (fuzz/NAME.dict): words of its format for the mutations.
  local options=()
  [ ! -f "$source_dir/$name.dict" ] || options+=("-dict=$source_dir/$name.dict")
  # A child process at a time fuzzes on after a failure (fork mode), so that
  # one fault found does not end the target's time.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$work/$name" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 \
    -max_total_time="$seconds" -artifact_prefix="$artifacts/" "${options[@]}" "${inputs[@]}" >"$work/$name.log" 2>&1 || true
  local executions
  executions=$(grep -o '^#[0-9]*' "$work/$name.log" | tail -n 1 | tr -d '#')
  local found=0
  for artifact in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
    [ -e "$artifact" ] || continue
    mkdir -p "$source_dir/regressions/$name"
    cp "$artifact" "$source_dir/regressions/$name/"
    echo "$name: kept $(basename "$artifact") in fuzz/regressions/$name/$(basename "$artifact") (the log: $work/$name.log)"
    found=$((found + 1))
  done
  echo "$name: ${executions:-0} executions in ${seconds} s, $found failing inputs"
}
export -f fuzz_one
export work source_dir seconds

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at once"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}' | tee "$work/summary.txt"
! grep -q ': kept ' "$work/summary.txt"

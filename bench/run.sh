#!/usr/bin/env bash
# make bench: how close zanupd and zanhdr come to streaming the same bytes
# with cat, how much memory zanupd takes, and the microbenchmarks of the
# inner loops.  Ends with one table: figure, measured, target, met.
#
#   bash bench/run.sh BUILD_DIR
#
# Environment: ZAN_BENCH_ROUNDS (timed rounds, default 5), ZAN_BENCH_HDR_RUNS
# (zanhdr runs per mode and round, default 20), ZAN_BENCH_DIR (the
# memory-backed folder, default /dev/shm), ZAN_BENCH_MICRO_TIME (seconds per
# microbenchmark, default 0.1).
# Exit status: 0 when every target is met, 1 when one is missed, 2 when the
# benchmark itself could not run.
set -euo pipefail
export LC_ALL=C

BUILD=$(cd "${1:-build}" && pwd)
ROUNDS=${ZAN_BENCH_ROUNDS:-5}
HDR_RUNS=${ZAN_BENCH_HDR_RUNS:-20}
MEMORY_DIR=${ZAN_BENCH_DIR:-/dev/shm}
MICRO_TIME=${ZAN_BENCH_MICRO_TIME:-0.1}

ZANUPD=$BUILD/zanupd
ZANHDR=$BUILD/zanhdr
ZANSAMPLE=$BUILD/zansample
MICRO=$BUILD/bench/zan_micro
MEASURE=$BUILD/bench/zan_measure
STREAM_COPY=$BUILD/bench/zan_stream_copy

# The large adventure: 960 worlds of 8000 objects (299.5 MB of world object
# files), 20000 statistics records and 40000 text records, 328 MB in all;
# the small one has a quarter of the worlds and records, as many objects
# per world.
LARGE=(--worlds 960 --objects 8000 --players 20000 --texts 40000)
SMALL=(--worlds 240 --objects 8000 --players 5000 --texts 10000)
MODES=(VHI VLO ELO MGA CLO CHI)
BLOCK_RECORDS=255   # the most a header can count
OBJECT_RECORDS=209  # the most an object file keeps

die() {
  echo "bench: $*" >&2
  exit 2
}

for program in "$ZANUPD" "$ZANHDR" "$ZANSAMPLE" "$MICRO" "$MEASURE" "$STREAM_COPY"; do
  [ -x "$program" ] || die "$program is missing; build first (make build)"
done
[ "$ROUNDS" -ge 1 ] 2>/dev/null || die "ZAN_BENCH_ROUNDS must be 1 or more"
[ "$HDR_RUNS" -ge 1 ] 2>/dev/null || die "ZAN_BENCH_HDR_RUNS must be 1 or more"

# ---- Helpers ------------------------------------------------------------------

NOTES=()
note() {
  NOTES+=("$*")
  echo "note: $*"
}

# Free space of the file system holding $1, in MiB.
free_mib() { df -Pm "$1" | awk 'NR == 2 { print $4 }'; }

# Microseconds since the epoch, without starting a process:
# $((${EPOCHREALTIME/./})) (bash gives it six decimals).

# The median of the numbers given, with two decimals.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) m = v[(NR + 1) / 2]; else m = (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f\n", m }'
}

# $1 / $2 with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", (b > 0 ? a / b : 0) }'; }

# Microseconds as seconds with three decimals.
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f\n", us / 1e6 }'; }

# 1 when $1 <= $2, else 0.
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? 1 : 0 }'; }

ROWS=()
MISSED=0
# row FIGURE MEASURED TARGET MET (MET: 1, 0, or - for a figure shown beside).
row() {
  local met=$4
  case $met in
    1) met=yes ;;
    0) met=NO; MISSED=1 ;;
  esac
  ROWS+=("$1"$'\t'"$2"$'\t'"$3"$'\t'"$met")
}

# ---- Where the rounds run --------------------------------------------------------

# Room for two copies of the large adventure (one pristine, one worked on,
# its texts growing fourfold), zanupd's 216 MB of progress lines, the small
# adventure and the graphics files.
NEED_MIB=1600
if [ -d "$MEMORY_DIR" ] && [ -w "$MEMORY_DIR" ] && [ "$(free_mib "$MEMORY_DIR")" -ge "$NEED_MIB" ]; then
  WORK_PARENT=$MEMORY_DIR
  ON_MEMORY=1
else
  WORK_PARENT=$BUILD
  ON_MEMORY=0
  note "$MEMORY_DIR is missing or has less than $NEED_MIB MiB free: the timed rounds ran on disk in $BUILD"
fi
WORK=$(mktemp -d "$WORK_PARENT/zan-bench.XXXXXX")
DISK_WORK=""
cleanup() {
  rm -rf "$WORK"
  [ -z "$DISK_WORK" ] || rm -rf "$DISK_WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== Benchmarks in $WORK: $ROUNDS rounds"

# ---- Sample data -------------------------------------------------------------------

started=${EPOCHREALTIME/./}
"$ZANSAMPLE" adventure "$WORK/large" --version 100 "${LARGE[@]}" --quiet
generated=${EPOCHREALTIME/./}
"$ZANSAMPLE" adventure "$WORK/small" --version 100 "${SMALL[@]}" --quiet
# What the upgrade must make of the small adventure, to check the result.
"$ZANSAMPLE" adventure "$WORK/small-130" --version 130 "${SMALL[@]}" --quiet
for mode in "${MODES[@]}"; do
  "$ZANSAMPLE" graphics "$WORK/graphics-$mode" --mode "$mode" \
    --blocks "$BLOCK_RECORDS" --objects "$OBJECT_RECORDS" --quiet
done
LARGE_BYTES=$(du -sb "$WORK/large" | awk '{ print $1 }')
echo "large version 1.00 adventure: $((LARGE_BYTES / 1000000)) MB, written in $(seconds $((generated - started))) s"

# The files zanupd rewrites, in its order (a 1.00 adventure has no PARAMS.DTA).
DATA_FILES=()
for f in "$WORK"/large/TEXT.DTA "$WORK"/large/WORLDO.[0-9][0-9][0-9] "$WORK"/large/PLAYERS.DTA \
  "$WORK"/large/PARAMS.DTA; do
  if [ -e "$f" ]; then DATA_FILES+=("${f##*/}"); fi
done

# ---- One run of each side -------------------------------------------------------------

# The cat baseline: every data file into a new file beside it; with
# BENCH_SYNC set, the new files are synced at the end (zanupd syncs each
# file it replaces).
# shellcheck disable=SC2016
BASELINE='for f in "$@"; do cat -- "$f" >"$f.new" || exit 1; done; [ -z "${BENCH_SYNC:-}" ] || sync -f .'

# Runs $2... in directory $1 under zan_measure, standard output to
# $WORK/run.out; sets WALL_US, CPU_US (user + system) and PEAK_KIB.
measure_in() {
  local dir=$1 start end status=0 user sys
  shift
  start=${EPOCHREALTIME/./}
  (cd "$dir" && exec "$MEASURE" "$WORK/measure" "$@" >"$WORK/run.out") || status=$?
  end=${EPOCHREALTIME/./}
  [ "$status" -eq 0 ] || die "$* in $dir ended with status $status"
  WALL_US=$((end - start))
  read -r PEAK_KIB user sys <"$WORK/measure"
  CPU_US=$((user + sys))
}

# A fresh copy of the large adventure at $1 (not timed).
fresh_copy() {
  rm -rf "$1"
  cp -r "$WORK/large" "$1"
}

# ---- zanupd against cat -----------------------------------------------------------------

echo
echo "== zanupd ! against cat of the files it rewrites, large adventure"
WALL_RATIOS=()
CPU_RATIOS=()
CAT_WALLS=()
UPD_WALLS=()
upgrade_round() {
  measure_in "$1" "$ZANUPD" '!'
  UPD_WALL=$WALL_US
  UPD_CPU=$CPU_US
  grep -q 'Updated statistics file\.' "$WORK/run.out" || die "zanupd ! did not finish its run"
}
baseline_round() {
  measure_in "$1" bash -c "$BASELINE" baseline "${DATA_FILES[@]}"
  CAT_WALL=$WALL_US
  CAT_CPU=$CPU_US
}
for ((round = 1; round <= ROUNDS; ++round)); do
  fresh_copy "$WORK/round-upd"
  fresh_copy "$WORK/round-cat"
  # Alternate which side goes first, so that neither always meets the
  # other's leftovers.
  if ((round % 2)); then
    upgrade_round "$WORK/round-upd"
    baseline_round "$WORK/round-cat"
  else
    baseline_round "$WORK/round-cat"
    upgrade_round "$WORK/round-upd"
  fi
  WALL_RATIOS+=("$(ratio "$UPD_WALL" "$CAT_WALL")")
  CAT_WALLS+=("$CAT_WALL")
  UPD_WALLS+=("$UPD_WALL")
  CPU_RATIOS+=("$(ratio "$UPD_CPU" "$CAT_CPU")")
  printf 'round %d: zanupd %s s (CPU %s s), cat %s s (CPU %s s), ratio %s (CPU %s)\n' "$round" \
    "$(seconds "$UPD_WALL")" "$(seconds "$UPD_CPU")" "$(seconds "$CAT_WALL")" "$(seconds "$CAT_CPU")" \
    "${WALL_RATIOS[-1]}" "${CPU_RATIOS[-1]}"
done
rm -rf "$WORK/round-upd" "$WORK/round-cat"
where="memory folder"
((ON_MEMORY)) || where="on disk"
UPD_RATIO=$(median "${WALL_RATIOS[@]}")
row "zanupd ! / cat, $where, median of $ROUNDS" "$UPD_RATIO" "<= 1.30" "$(at_most "$UPD_RATIO" 1.30)"
row "  the same in CPU time (user + system)" "$(median "${CPU_RATIOS[@]}")" "(beside)" "-"
# How much of the baseline is starting one cat per file.
measure_in "$WORK/large" bash -c 'for f in "$@"; do /bin/true; done' starts "${DATA_FILES[@]}"
starts="$(seconds "$WALL_US") of $(seconds "$(median "${CAT_WALLS[@]}")") s"
echo "the ${#DATA_FILES[@]} process starts of the cat baseline alone: $starts"
row "  cat baseline: its ${#DATA_FILES[@]} process starts" "$starts" "(beside)" "-"
# The floor: the same files read and rewritten by one process.
fresh_copy "$WORK/round-floor"
measure_in "$WORK/round-floor" "$STREAM_COPY" "${DATA_FILES[@]}"
rm -rf "$WORK/round-floor"
floor=$(ratio "$(median "${UPD_WALLS[@]}")" "$WALL_US")
echo "one process copying the same files: $(seconds "$WALL_US") s; zanupd ! takes $floor times that"
row "zanupd ! / one-process copy (the floor)" "$floor" "(beside)" "-"

# One round on disk, beside the build directory.
if ((ON_MEMORY)); then
  if [ "$(free_mib "$BUILD")" -ge 1200 ]; then
    DISK_WORK=$(mktemp -d "$BUILD/zan-bench-disk.XXXXXX")
    fresh_copy "$DISK_WORK/upd"
    fresh_copy "$DISK_WORK/cat"
    sync -f "$DISK_WORK"
    upgrade_round "$DISK_WORK/upd"
    export BENCH_SYNC=1
    baseline_round "$DISK_WORK/cat"
    unset BENCH_SYNC
    r=$(ratio "$UPD_WALL" "$CAT_WALL")
    printf 'on disk: zanupd %s s, cat and one sync %s s, ratio %s\n' "$(seconds "$UPD_WALL")" \
      "$(seconds "$CAT_WALL")" "$r"
    row "zanupd ! / (cat + sync), on disk, 1 round" "$r" "(beside)" "-"
    rm -rf "$DISK_WORK"
    DISK_WORK=""
  else
    note "less than 1200 MiB free beside $BUILD: no on-disk round"
  fi
fi

# ---- zanupd's result and memory ------------------------------------------------------------

echo
echo "== zanupd ! peak resident memory"
fresh_copy "$WORK/peak-large"
measure_in "$WORK/peak-large" "$ZANUPD" '!'
LARGE_KIB=$PEAK_KIB
rm -rf "$WORK/peak-large"
cp -r "$WORK/small" "$WORK/peak-small"
measure_in "$WORK/peak-small" "$ZANUPD" '!'
SMALL_KIB=$PEAK_KIB
echo "large: $LARGE_KIB KiB, small (a quarter): $SMALL_KIB KiB"

# The upgraded small adventure must be what the upgrade makes of it; only
# the parameter file differs (the sample's own against the default one).
for f in "$WORK"/small-130/*; do
  name=${f##*/}
  [ "$name" = PARAMS.DTA ] && continue
  cmp -s "$f" "$WORK/peak-small/$name" || die "zanupd ! made a wrong $name"
done
[ "$(stat -c %s "$WORK/peak-small/PARAMS.DTA")" -eq 510 ] || die "zanupd ! made a wrong PARAMS.DTA"
echo "upgraded files checked against the matching 1.30 sample"
rm -rf "$WORK/peak-small" "$WORK/small" "$WORK/small-130" "$WORK/run.out"

GROWTH=$(ratio "$LARGE_KIB" "$SMALL_KIB")
row "zanupd ! peak memory, large adventure" "$LARGE_KIB KiB" "< 8192 KiB" "$(at_most "$LARGE_KIB" 8191)"
row "zanupd ! peak memory, large / small" "$GROWTH" "<= 1.10" "$(at_most "$GROWTH" 1.10)"

# ---- zanhdr against cat ----------------------------------------------------------------------

echo
echo "== zanhdr against cat: $BLOCK_RECORDS block and $OBJECT_RECORDS object records," \
  "$HDR_RUNS runs of each a round"
# The converted files must count every record in their header.
check_headers() {
  local tag count
  read -r tag count < <(od -An -tu1 -N2 "$2/XXBLOCKS.$1")
  [ "$tag $count" = "46 $BLOCK_RECORDS" ] || die "zanhdr -$1 wrote a wrong block file header"
  read -r tag count < <(od -An -tu1 -N2 "$2/XXOBJECT.$1")
  [ "$tag $count" = "46 $OBJECT_RECORDS" ] || die "zanhdr -$1 wrote a wrong object file header"
}
# One round of mode $1 in its copy: zanhdr and the two cats run by turns,
# so that a burst of load elsewhere falls on both; sets HDR_US and CAT_US.
hdr_round() {
  local mode=$1 i t0 t1 t2
  HDR_US=0
  CAT_US=0
  cd "$WORK/hdr"
  for ((i = 0; i < HDR_RUNS; ++i)); do
    t0=${EPOCHREALTIME/./}
    "$ZANHDR" "-$mode" >"$WORK/zanhdr.out" || die "zanhdr -$mode failed"
    t1=${EPOCHREALTIME/./}
    cat "VQBLOCKS.$mode" >"../hdr-cat/XXBLOCKS.$mode" || die "cat failed"
    cat "VQOBJECT.$mode" >"../hdr-cat/XXOBJECT.$mode" || die "cat failed"
    t2=${EPOCHREALTIME/./}
    HDR_US=$((HDR_US + t1 - t0))
    CAT_US=$((CAT_US + t2 - t1))
  done
  cd "$WORK"
}
declare -A HDR_RATIOS
for ((round = 1; round <= ROUNDS; ++round)); do
  line="round $round:"
  for mode in "${MODES[@]}"; do
    rm -rf "$WORK/hdr" "$WORK/hdr-cat"
    cp -r "$WORK/graphics-$mode" "$WORK/hdr"
    mkdir "$WORK/hdr-cat"
    hdr_round "$mode"
    ((round > 1)) || check_headers "$mode" "$WORK/hdr"
    r=$(ratio "$HDR_US" "$CAT_US")
    HDR_RATIOS[$mode]+="$r "
    line+=" $mode $r"
  done
  echo "$line"
done
rm -rf "$WORK/hdr" "$WORK/hdr-cat" "$WORK/zanhdr.out"
for mode in "${MODES[@]}"; do
  # shellcheck disable=SC2086
  m=$(median ${HDR_RATIOS[$mode]})
  row "zanhdr -$mode / cat, median of $ROUNDS" "$m" "<= 2.00" "$(at_most "$m" 2.00)"
done

# ---- Microbenchmarks ------------------------------------------------------------------------------

echo
echo "== Microbenchmarks (zan_micro)"
"$MICRO" --benchmark_min_time="$MICRO_TIME" --benchmark_out="$WORK/micro.json" \
  --benchmark_out_format=json 2>/dev/null | grep -E '^(BM_|Benchmark|-)' || die "zan_micro failed"
count=$(grep -c '"run_type": "iteration"' "$WORK/micro.json" || true)
row "microbenchmarks run" "$count" "(above)" "-"

# ---- The table ------------------------------------------------------------------------------------

echo
echo "== Results"
{
  printf 'figure\tmeasured\ttarget\tmet\n'
  printf '%s\n' "${ROWS[@]}"
} | awk -F '\t' '{ printf "%-46s %-17s %-11s %s\n", $1, $2, $3, $4 }'
for n in "${NOTES[@]}"; do
  echo "note: $n"
done
exit "$MISSED"

#!/usr/bin/env bash
# make bench: how close zanupd and zanhdr come to streaming the same bytes
# with cat, how much memory zanupd takes, and the microbenchmarks of the
# inner loops.  Ends with one table: figure, measured, target, met.
#
#   bash bench/run.sh BUILD_DIR
#
# Environment: ZAN_BENCH_ROUNDS (timed round pairs, default 5),
# ZAN_BENCH_HDR_RUNS (zanhdr runs per mode and round, default 20),
# ZAN_BENCH_DIR (the memory-backed folder, default /dev/shm),
# ZAN_BENCH_MICRO_TIME (seconds per microbenchmark, default 0.1).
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
PEAK_RSS=$BUILD/bench/zan_peak_rss

# The large adventure: 960 worlds of 8000 objects (299.5 MB of world object
# files), 20000 statistics records and 40000 text records, about 328 MB in
# all; the small one has a quarter of each count but the objects per world.
LARGE=(--worlds 960 --objects 8000 --players 20000 --texts 40000)
SMALL=(--worlds 240 --objects 8000 --players 5000 --texts 10000)
MODES=(VHI VLO ELO MGA CLO CHI)
BLOCK_RECORDS=255   # the most a header can count
OBJECT_RECORDS=209  # the most an object file keeps

die() {
  echo "bench: $*" >&2
  exit 2
}

for program in "$ZANUPD" "$ZANHDR" "$ZANSAMPLE" "$MICRO" "$PEAK_RSS"; do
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

# Microseconds since the epoch.
now_us() {
  local t=$EPOCHREALTIME
  echo $((10#${t%.*} * 1000000 + 10#${t#*.}))
}

# The median of the numbers given, with up to two decimals.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) m = v[(NR + 1) / 2]; else m = (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f\n", m }'
}

# $1 / $2 with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", (b > 0 ? a / b : 0) }'; }

# Microseconds as seconds with three decimals.
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f\n", us / 1e6 }'; }

# 1 when $1 <= $2.
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? 1 : 0 }'; }

ROWS=()
MISSED=0
# row FIGURE MEASURED TARGET MET (MET: 1, 0, or - for a figure without a target).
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
# text records growing fourfold), zanupd's output, the small adventure and
# the graphics files.
NEED_MIB=1600
if [ -d "$MEMORY_DIR" ] && [ -w "$MEMORY_DIR" ] && [ "$(free_mib "$MEMORY_DIR")" -ge "$NEED_MIB" ]; then
  WORK_PARENT=$MEMORY_DIR
  ON_MEMORY=1
else
  WORK_PARENT=$BUILD
  ON_MEMORY=0
  note "$MEMORY_DIR is missing or has less than $NEED_MIB MiB free: the timed rounds run on disk in $BUILD"
fi
WORK=$(mktemp -d "$WORK_PARENT/zan-bench.XXXXXX")
DISK_WORK=""
cleanup() {
  rm -rf "$WORK"
  [ -z "$DISK_WORK" ] || rm -rf "$DISK_WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== Benchmarks in $WORK ($ROUNDS round pairs)"

# ---- Sample data -------------------------------------------------------------------

started=$(now_us)
"$ZANSAMPLE" adventure "$WORK/large" --version 100 "${LARGE[@]}" --quiet
generated=$(now_us)
"$ZANSAMPLE" adventure "$WORK/small" --version 100 "${SMALL[@]}" --quiet
# What the upgrade must make of the small adventure, to check the runs.
"$ZANSAMPLE" adventure "$WORK/small-130" --version 130 "${SMALL[@]}" --quiet
for mode in "${MODES[@]}"; do
  "$ZANSAMPLE" graphics "$WORK/graphics-$mode" --mode "$mode" \
    --blocks "$BLOCK_RECORDS" --objects "$OBJECT_RECORDS" --quiet
done
LARGE_BYTES=$(du -sb "$WORK/large" | awk '{ print $1 }')
echo "large adventure: $((LARGE_BYTES / 1000000)) MB, written in $(seconds $((generated - started))) s"

# The files zanupd rewrites, in the order it rewrites them.
DATA_FILES=()
(
  cd "$WORK/large"
  for f in TEXT.DTA WORLDO.[0-9][0-9][0-9] PLAYERS.DTA PARAMS.DTA; do
    if [ -e "$f" ]; then echo "$f"; fi
  done
) >"$WORK/data-files"
mapfile -t DATA_FILES <"$WORK/data-files"

# ---- One run of each side -------------------------------------------------------------

# zanupd ! in $1, standard output to $2; prints the microseconds it took.
time_zanupd() {
  local start end status=0
  start=$(now_us)
  (cd "$1" && exec "$ZANUPD" '!' >"$2") || status=$?
  end=$(now_us)
  [ "$status" -eq 0 ] || die "zanupd ! in $1 ended with status $status"
  echo $((end - start))
}

# cat of every data file of $1 into a new file beside it; prints the
# microseconds it took.  With $2 = sync the new files are synced at the end,
# as zanupd syncs each file it replaces.
time_baseline() {
  local start end
  start=$(now_us)
  (
    cd "$1"
    for f in "${DATA_FILES[@]}"; do
      cat -- "$f" >"$f.new"
    done
    [ "${2:-}" != sync ] || sync -f .
  ) || die "the cat baseline failed in $1"
  end=$(now_us)
  echo $((end - start))
}

# A fresh copy of the large adventure at $1 (not timed).
fresh_copy() {
  rm -rf "$1"
  cp -r "$WORK/large" "$1"
}

# ---- zanupd against cat -----------------------------------------------------------------

echo
echo "== zanupd ! against cat, large adventure"
UPD_RATIOS=()
for ((round = 1; round <= ROUNDS; ++round)); do
  fresh_copy "$WORK/round-upd"
  fresh_copy "$WORK/round-cat"
  # Alternate which side goes first, so that neither always meets a warm or
  # a cold cache.
  if ((round % 2)); then
    upd=$(time_zanupd "$WORK/round-upd" "$WORK/zanupd.out")
    base=$(time_baseline "$WORK/round-cat")
  else
    base=$(time_baseline "$WORK/round-cat")
    upd=$(time_zanupd "$WORK/round-upd" "$WORK/zanupd.out")
  fi
  r=$(ratio "$upd" "$base")
  UPD_RATIOS+=("$r")
  printf 'round %d: zanupd %s s, cat %s s, ratio %s\n' "$round" "$(seconds "$upd")" "$(seconds "$base")" "$r"
done
rm -rf "$WORK/round-upd" "$WORK/round-cat"
UPD_RATIO=$(median "${UPD_RATIOS[@]}")
where="memory folder"
((ON_MEMORY)) || where="on disk"
row "zanupd ! / cat, $where, median of $ROUNDS" "$UPD_RATIO" "<= 1.30" "$(at_most "$UPD_RATIO" 1.30)"

# One round pair on disk, beside the build directory.
if ((ON_MEMORY)); then
  if [ "$(free_mib "$BUILD")" -ge 1200 ]; then
    DISK_WORK=$(mktemp -d "$BUILD/zan-bench-disk.XXXXXX")
    fresh_copy "$DISK_WORK/upd"
    fresh_copy "$DISK_WORK/cat"
    sync -f "$DISK_WORK"
    upd=$(time_zanupd "$DISK_WORK/upd" "$DISK_WORK/zanupd.out")
    base=$(time_baseline "$DISK_WORK/cat" sync)
    r=$(ratio "$upd" "$base")
    printf 'on disk: zanupd %s s, cat and one sync %s s, ratio %s\n' "$(seconds "$upd")" "$(seconds "$base")" "$r"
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
peak_of() {
  local dir=$1 report=$WORK/peak
  rm -rf "$dir"
  cp -r "$2" "$dir"
  (cd "$dir" && exec "$PEAK_RSS" "$report" "$ZANUPD" '!' >"$WORK/zanupd.out") ||
    die "zanupd ! in $dir failed"
  cat "$report"
}
LARGE_KIB=$(peak_of "$WORK/peak-large" "$WORK/large")
rm -rf "$WORK/peak-large"
SMALL_KIB=$(peak_of "$WORK/peak-small" "$WORK/small")
echo "large: $LARGE_KIB KiB, small (a quarter): $SMALL_KIB KiB"

# The upgraded small adventure must be what the upgrade makes of it; only
# the parameter file differs (the sample's own against the default one).
for f in "$WORK"/small-130/*; do
  name=${f##*/}
  [ "$name" = PARAMS.DTA ] && continue
  cmp -s "$f" "$WORK/peak-small/$name" || die "zanupd ! made a wrong $name"
done
[ "$(stat -c %s "$WORK/peak-small/PARAMS.DTA")" -eq 510 ] || die "zanupd ! made a wrong PARAMS.DTA"
grep -q 'Updated statistics file\.' "$WORK/zanupd.out" || die "zanupd ! did not finish its run"
echo "upgraded files checked against the matching 1.30 sample"
rm -rf "$WORK/peak-small" "$WORK/small" "$WORK/small-130"

GROWTH=$(ratio "$LARGE_KIB" "$SMALL_KIB")
row "zanupd ! peak memory, large adventure" "$LARGE_KIB KiB" "< 8192 KiB" "$(at_most "$LARGE_KIB" 8191)"
row "zanupd ! peak memory, large / small" "$GROWTH" "<= 1.10" "$(at_most "$GROWTH" 1.10)"
rm -f "$WORK/zanupd.out"

# ---- zanhdr against cat ----------------------------------------------------------------------

echo
echo "== zanhdr against cat: $BLOCK_RECORDS block and $OBJECT_RECORDS object records, $HDR_RUNS runs a round"
# Per mode, the ratios of each round.
declare -A HDR_RATIOS
time_zanhdr() {
  local mode=$1 dir=$2 start end i
  start=$(now_us)
  (
    cd "$dir"
    for ((i = 0; i < HDR_RUNS; ++i)); do
      "$ZANHDR" "-$mode" >"$WORK/zanhdr.out" || exit 1
    done
  ) || die "zanhdr -$mode failed in $dir"
  end=$(now_us)
  echo $((end - start))
}
time_hdr_baseline() {
  local mode=$1 dir=$2 start end i
  start=$(now_us)
  (
    cd "$dir"
    for ((i = 0; i < HDR_RUNS; ++i)); do
      cat "VQBLOCKS.$mode" >"XXBLOCKS.$mode"
      cat "VQOBJECT.$mode" >"XXOBJECT.$mode"
    done
  ) || die "the cat baseline failed in $dir"
  end=$(now_us)
  echo $((end - start))
}
# The converted files must count every record in their header.
check_headers() {
  local tag count
  read -r tag count < <(od -An -tu1 -N2 "$2/XXBLOCKS.$1")
  [ "$tag $count" = "46 $BLOCK_RECORDS" ] || die "zanhdr -$1 wrote a wrong block file header"
  read -r tag count < <(od -An -tu1 -N2 "$2/XXOBJECT.$1")
  [ "$tag $count" = "46 $OBJECT_RECORDS" ] || die "zanhdr -$1 wrote a wrong object file header"
}
for ((round = 1; round <= ROUNDS; ++round)); do
  line="round $round:"
  for mode in "${MODES[@]}"; do
    rm -rf "$WORK/hdr" "$WORK/hdr-cat"
    cp -r "$WORK/graphics-$mode" "$WORK/hdr"
    cp -r "$WORK/graphics-$mode" "$WORK/hdr-cat"
    if ((round % 2)); then
      hdr=$(time_zanhdr "$mode" "$WORK/hdr")
      base=$(time_hdr_baseline "$mode" "$WORK/hdr-cat")
    else
      base=$(time_hdr_baseline "$mode" "$WORK/hdr-cat")
      hdr=$(time_zanhdr "$mode" "$WORK/hdr")
    fi
    ((round > 1)) || check_headers "$mode" "$WORK/hdr"
    r=$(ratio "$hdr" "$base")
    HDR_RATIOS[$mode]+="$r "
    line+=" $mode $r"
  done
  echo "$line"
done
rm -rf "$WORK/hdr" "$WORK/hdr-cat"
WORST_MODE=""
WORST=0
for mode in "${MODES[@]}"; do
  m=$(median ${HDR_RATIOS[$mode]})
  row "zanhdr -$mode / cat, median of $ROUNDS" "$m" "<= 2.00" "$(at_most "$m" 2.00)"
  if [ "$(at_most "$m" "$WORST")" = 0 ]; then
    WORST=$m
    WORST_MODE=$mode
  fi
done
echo "slowest mode against cat: $WORST_MODE ($WORST)"
rm -f "$WORK/zanhdr.out"

# ---- Microbenchmarks ------------------------------------------------------------------------------

echo
echo "== Microbenchmarks (zan_micro)"
"$MICRO" --benchmark_min_time="$MICRO_TIME" --benchmark_out="$WORK/micro.json" \
  --benchmark_out_format=json 2>/dev/null | grep -E '^(BM_|Benchmark|-)' || die "zan_micro failed"
count=$(grep -c '"run_type": "iteration"' "$WORK/micro.json" || true)
row "microbenchmarks run" "$count" "(see above)" "-"

# ---- The table ------------------------------------------------------------------------------------

echo
echo "== Results"
{
  printf 'figure\tmeasured\ttarget\tmet\n'
  printf '%s\n' "${ROWS[@]}"
} | awk -F '\t' '{ printf "%-46s %-12s %-11s %s\n", $1, $2, $3, $4 }'
for n in "${NOTES[@]}"; do
  echo "note: $n"
done
exit "$MISSED"

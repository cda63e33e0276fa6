#!/usr/bin/env bash
# make bench: zanupd and zanhdr against yardsticks that write the same bytes,
# zanupd's peak memory, and the microbenchmarks of the inner loops.  Ends
# with one table: figure, measured, target, met.
#
#   bash bench/run.sh BUILD_DIR
#
# Environment: ZAN_BENCH_ROUNDS (timed rounds of each case, default 7),
# ZAN_BENCH_HDR_RUNS (zanhdr runs of each side a round, default 10),
# ZAN_BENCH_DIR (the tmpfs folder, default /dev/shm), ZAN_BENCH_DISK_DIR (the
# folder on disk, default BUILD_DIR), ZAN_BENCH_MICRO_TIME (seconds per
# microbenchmark, default 0.1).
# Exit status: 0 when every target is met, 1 when one is missed, 2 when the
# benchmark itself could not run (a yardstick that writes other bytes than
# the program it stands beside included).
set -euo pipefail
export LC_ALL=C
BENCH_STARTED=${EPOCHREALTIME/./}

BUILD=$(cd "${1:-build}" && pwd)
ROUNDS=${ZAN_BENCH_ROUNDS:-7}
HDR_RUNS=${ZAN_BENCH_HDR_RUNS:-10}
MEMORY_DIR=${ZAN_BENCH_DIR:-/dev/shm}
DISK_DIR=${ZAN_BENCH_DISK_DIR:-$BUILD}
MICRO_TIME=${ZAN_BENCH_MICRO_TIME:-0.1}

ZANUPD=$BUILD/zanupd
ZANHDR=$BUILD/zanhdr
ZANSAMPLE=$BUILD/zansample
MICRO=$BUILD/bench/zan_micro
MEASURE=$BUILD/bench/zan_measure
STREAM_COPY=$BUILD/bench/zan_stream_copy
YARDSTICK=$BUILD/bench/zan_yardstick
HDR_YARDSTICK=$BUILD/bench/zan_hdr_yardstick

# The large adventure: 480 worlds of 12000 objects (224.6 MB of world
# object files), 16000 statistics records and 260000 text records, 303 MB
# in all, 494 MB once upgraded; the small one has a quarter of the worlds
# and records, as many objects per world.  The rounds on tmpfs take the
# large one, those on disk the small one (a disk's syncs of the large one
# would keep a run of make bench far beyond a few minutes).
LARGE=(--worlds 480 --objects 12000 --players 16000 --texts 260000)
SMALL=(--worlds 120 --objects 12000 --players 4000 --texts 65000)
MODES=(VHI VLO ELO MGA CLO CHI)  # in the order of their mode index
BLOCK_RECORDS=255   # the most a header can count
OBJECT_RECORDS=209  # the most an object file keeps

die() {
  echo "bench: $*" >&2
  exit 2
}

for program in "$ZANUPD" "$ZANHDR" "$ZANSAMPLE" "$MICRO" "$MEASURE" "$STREAM_COPY" "$YARDSTICK" \
  "$HDR_YARDSTICK"; do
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
((ROUNDS >= 7)) || note "ZAN_BENCH_ROUNDS=$ROUNDS: the targets call for a median of 7 rounds or more"

# Free space of the file system holding $1, in MiB.
free_mib() { df -Pm "$1" | awk 'NR == 2 { print $4 }'; }
# The type of the file system holding $1 ("tmpfs", "ext4", ...).
fs_type() { stat -f -c %T "$1"; }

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

# Each place holds its pristine adventure, one upgraded copy at a time (new
# files beside hard links to the pristine ones) and its standard output:
# 1000 MB for the large adventure, 250 MB for the small one; the tmpfs
# also holds the small one and its 1.30 sample.
MEMORY_NEED_MIB=1400
DISK_NEED_MIB=600
WORKS=()
cleanup() {
  local w
  for w in "${WORKS[@]}"; do rm -rf "$w"; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

MEMORY_WORK=""
if [ ! -d "$MEMORY_DIR" ] || [ ! -w "$MEMORY_DIR" ]; then
  note "$MEMORY_DIR is missing or not writable: no tmpfs figures (ZAN_BENCH_DIR names another tmpfs)"
elif [ "$(fs_type "$MEMORY_DIR")" != tmpfs ]; then
  note "$MEMORY_DIR is not a tmpfs but $(fs_type "$MEMORY_DIR"): no tmpfs figures (ZAN_BENCH_DIR names another)"
elif [ "$(free_mib "$MEMORY_DIR")" -lt "$MEMORY_NEED_MIB" ]; then
  note "$MEMORY_DIR has less than $MEMORY_NEED_MIB MiB free: no tmpfs figures"
else
  MEMORY_WORK=$(mktemp -d "$MEMORY_DIR/zan-bench.XXXXXX")
  WORKS+=("$MEMORY_WORK")
fi
DISK_WORK=""
if [ ! -d "$DISK_DIR" ] || [ ! -w "$DISK_DIR" ]; then
  note "$DISK_DIR is missing or not writable: no disk figures"
elif [ "$(free_mib "$DISK_DIR")" -lt "$([ -n "$MEMORY_WORK" ] && echo "$DISK_NEED_MIB" || echo "$MEMORY_NEED_MIB")" ]; then
  note "$DISK_DIR has too little room free: no disk figures"
else
  case $(fs_type "$DISK_DIR") in
    tmpfs | ramfs) note "$DISK_DIR is on $(fs_type "$DISK_DIR"): the disk figures are not a disk's" ;;
  esac
  DISK_WORK=$(mktemp -d "$DISK_DIR/zan-bench-disk.XXXXXX")
  WORKS+=("$DISK_WORK")
fi
[ -n "$MEMORY_WORK$DISK_WORK" ] || die "nowhere to run: neither a tmpfs nor a disk folder with room"
# Sample data and the other measurements live in the tmpfs where there is one.
WORK=${MEMORY_WORK:-$DISK_WORK}
MEDIA=()
[ -z "$MEMORY_WORK" ] || MEDIA+=(tmpfs)
[ -z "$DISK_WORK" ] || MEDIA+=(disk)
medium_dir() { if [ "$1" = tmpfs ]; then echo "$MEMORY_WORK"; else echo "$DISK_WORK"; fi; }
declare -A ADVENTURE=([tmpfs]=large [disk]=small)

echo "== Benchmarks: $ROUNDS rounds; tmpfs: ${MEMORY_WORK:-none}; disk: ${DISK_WORK:-none}" \
  "(${DISK_WORK:+$(fs_type "$DISK_WORK")})"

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
if [ -n "$DISK_WORK" ]; then
  [ "$WORK" = "$DISK_WORK" ] || cp -r "$WORK/small" "$DISK_WORK/small"
  sync -f "$DISK_WORK"
fi

# The files zanupd rewrites in the adventure $1, in its order (a 1.00
# adventure has no PARAMS.DTA): into DATA_FILES.
data_files() {
  local f
  DATA_FILES=()
  for f in "$1"/TEXT.DTA "$1"/WORLDO.[0-9][0-9][0-9] "$1"/PLAYERS.DTA; do
    if [ -e "$f" ]; then DATA_FILES+=("${f##*/}"); fi
  done
}

# ---- One run -----------------------------------------------------------------------------

# fresh_copy DIR ADVENTURE: a fresh working copy of the adventure (large or
# small) at DIR, beside the pristine one: hard links to the pristine files,
# which zanupd and the yardstick only ever replace by renaming a new file
# over them (not timed).
fresh_copy() {
  rm -rf "$1"
  cp -al "${1%/*}/$2" "$1"
}

# timed DIR STDOUT PROGRAM ARGS...: runs PROGRAM in DIR with its standard
# output to /dev/null (STDOUT null), to the file DIR.out (file) or through a
# pipe into cat (pipe); sets RUN_US to the wall time.
timed() {
  local dir=$1 out=$2 start end status=0
  shift 2
  start=${EPOCHREALTIME/./}
  case $out in
    null) (cd "$dir" && exec "$@" >/dev/null) || status=$? ;;
    file) (cd "$dir" && exec "$@" >"$dir.out") || status=$? ;;
    pipe)
      (cd "$dir" && exec "$@") | cat >/dev/null
      status=${PIPESTATUS[0]}
      ;;
  esac
  end=${EPOCHREALTIME/./}
  [ "$status" -eq 0 ] || die "${*##*/} in $dir ended with status $status"
  RUN_US=$((end - start))
}

# Runs $2... in directory $1 under zan_measure, standard output to
# $WORK/run.out; sets PEAK_KIB.
measure_in() {
  local dir=$1 status=0 user sys
  shift
  (cd "$dir" && exec "$MEASURE" "$WORK/measure" "$@" >"$WORK/run.out") || status=$?
  [ "$status" -eq 0 ] || die "$* in $dir ended with status $status"
  read -r PEAK_KIB user sys <"$WORK/measure"
}

# ---- The yardstick writes what zanupd writes ------------------------------------------------

echo
echo "== zanupd ! and its yardstick write the same bytes"
fresh_copy "$WORK/check-upd" large
fresh_copy "$WORK/check-yard" large
timed "$WORK/check-upd" file "$ZANUPD" '!'
timed "$WORK/check-yard" file "$YARDSTICK" '!'
[ "$(cd "$WORK/check-upd" && ls)" = "$(cd "$WORK/check-yard" && ls)" ] ||
  die "zan_yardstick leaves other files than zanupd !"
for f in "$WORK"/check-upd/*; do
  cmp -s "$f" "$WORK/check-yard/${f##*/}" || die "zan_yardstick wrote another ${f##*/} than zanupd !"
done
cmp -s "$WORK/check-upd.out" "$WORK/check-yard.out" ||
  die "zan_yardstick printed another standard output than zanupd !"
STDOUT_MB=$(($(stat -c %s "$WORK/check-upd.out") / 1000000))
UPGRADED_MB=$(($(du -sbl "$WORK/check-upd" | awk '{ print $1 }') / 1000000))
echo "checked with cmp: every file ($UPGRADED_MB MB) and the standard output ($STDOUT_MB MB)"
rm -rf "$WORK/check-upd" "$WORK/check-yard" "$WORK/check-upd.out" "$WORK/check-yard.out"

# ---- zanupd against its yardstick ---------------------------------------------------------

# The context: cat of every file zanupd rewrites, one process for each,
# into a new file beside it; and one process copying the same files through
# a 64 KiB buffer.  Each ends with one sync of the file system, neither
# renames, widens TEXT.DTA or prints anything.
# shellcheck disable=SC2016
CAT_FILES='for f in "$@"; do cat -- "$f" >"$f.new" || exit 1; done; sync -f .'
# shellcheck disable=SC2016
COPY_FILES='"$0" "$@" && sync -f .'

declare -A CASE_RATIO CASE_UPD CASE_YARD CONTEXT
for medium in "${MEDIA[@]}"; do
  place=$(medium_dir "$medium")
  adventure=${ADVENTURE[$medium]}
  data_files "$place/$adventure"
  for out in null file pipe; do
    echo
    echo "== zanupd ! against zan_yardstick on $medium, $adventure adventure, standard output to $out," \
      "$ROUNDS rounds"
    ratios=()
    upd_times=()
    yard_times=()
    cat_times=()
    copy_times=()
    for ((round = 1; round <= ROUNDS; ++round)); do
      # Each side runs twice a round, in the order A B B A, so that load
      # that grows or fades during the round falls on both alike, and the
      # faster of its two runs counts (load elsewhere only ever adds time);
      # which side goes first alternates, so that neither always meets the
      # other's leftovers.
      sides=(upd yard yard upd)
      ((round % 2)) || sides=(yard upd upd yard)
      upd=0
      yard=0
      for side in "${sides[@]}"; do
        fresh_copy "$place/round" "$adventure"
        [ "$medium" = tmpfs ] || sync -f "$place"
        if [ "$side" = upd ]; then
          timed "$place/round" "$out" "$ZANUPD" '!'
          ((upd > 0 && upd < RUN_US)) || upd=$RUN_US
        else
          timed "$place/round" "$out" "$YARDSTICK" '!'
          ((yard > 0 && yard < RUN_US)) || yard=$RUN_US
        fi
        rm -rf "$place/round" "$place/round.out"
      done
      ratios+=("$(ratio "$upd" "$yard")")
      upd_times+=("$upd")
      yard_times+=("$yard")
      line="round $round: zanupd $(seconds "$upd") s, yardstick $(seconds "$yard") s, ratio ${ratios[-1]}"
      if [ "$out" = null ]; then
        fresh_copy "$place/round" "$adventure"
        timed "$place/round" null bash -c "$CAT_FILES" cat "${DATA_FILES[@]}"
        cat_times+=("$RUN_US")
        fresh_copy "$place/round" "$adventure"
        timed "$place/round" null bash -c "$COPY_FILES" "$STREAM_COPY" "${DATA_FILES[@]}"
        copy_times+=("$RUN_US")
        rm -rf "$place/round"
        line+="; cat $(seconds "${cat_times[-1]}") s, plain copy $(seconds "${copy_times[-1]}") s"
      fi
      echo "$line"
    done
    key="$medium $out"
    CASE_RATIO[$key]=$(median "${ratios[@]}")
    CASE_UPD[$key]=$(seconds "$(median "${upd_times[@]}")")
    CASE_YARD[$key]=$(seconds "$(median "${yard_times[@]}")")
    if [ "$out" = null ]; then
      CONTEXT[$medium cat]=$(seconds "$(median "${cat_times[@]}")")
      CONTEXT[$medium copy]=$(seconds "$(median "${copy_times[@]}")")
    fi
  done
  [ "$medium" = tmpfs ] || sync -f "$place"
done

declare -A STDOUT_NAMES=([null]="to /dev/null" [file]="to a file" [pipe]="through a pipe")
declare -A LIMITS=([tmpfs]=1.10 [disk]=1.05)
for medium in tmpfs disk; do
  for out in null file pipe; do
    figure="zanupd / yardstick, $medium (${ADVENTURE[$medium]}), stdout ${STDOUT_NAMES[$out]}"
    if [ -n "${CASE_RATIO[$medium $out]:-}" ]; then
      r=${CASE_RATIO[$medium $out]}
      row "$figure" "$r (${CASE_UPD[$medium $out]} / ${CASE_YARD[$medium $out]} s)" \
        "<= ${LIMITS[$medium]}" "$(at_most "$r" "${LIMITS[$medium]}")"
    else
      row "$figure" "not measured" "<= ${LIMITS[$medium]}" "-"
    fi
  done
done
for medium in "${MEDIA[@]}"; do
  upd=${CASE_UPD[$medium null]}
  row "  $medium: cat, one process a file, and sync" \
    "${CONTEXT[$medium cat]} s (zanupd $(ratio "$upd" "${CONTEXT[$medium cat]}")x)" "(beside)" "-"
  row "  $medium: plain copy in one process, and sync" \
    "${CONTEXT[$medium copy]} s (zanupd $(ratio "$upd" "${CONTEXT[$medium copy]}")x)" "(beside)" "-"
done

# ---- zanupd's result and memory ------------------------------------------------------------

echo
echo "== zanupd ! peak resident memory"
fresh_copy "$WORK/peak-large" large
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
rm -rf "$WORK/peak-small" "$WORK/small-130" "$WORK/run.out"

GROWTH=$(ratio "$LARGE_KIB" "$SMALL_KIB")
row "zanupd ! peak memory, large adventure" "$LARGE_KIB KiB" "< 8192 KiB" "$(at_most "$LARGE_KIB" 8191)"
row "zanupd ! peak memory, large / quarter size" "$GROWTH" "<= 1.10" "$(at_most "$GROWTH" 1.10)"
rm -rf "$WORK/large" "$WORK/small" "${DISK_WORK:-$WORK}/small"

# ---- Microbenchmarks ------------------------------------------------------------------------------

echo
echo "== Microbenchmarks (zan_micro)"
"$MICRO" --benchmark_min_time="$MICRO_TIME" --benchmark_out="$WORK/micro.json" \
  --benchmark_out_format=json 2>/dev/null | grep -E '^(BM_|Benchmark|-)' || die "zan_micro failed"
count=$(grep -c '"run_type": "iteration"' "$WORK/micro.json" || true)

# Nanoseconds per pixel that zan_micro measured for drawing an image of
# the mode of index $1 pixel by pixel, the way zanhdr draws.
pixel_ns() {
  awk -v want="\"BM_LibraryImageByPixels/$1\"" '
    index($0, "\"name\": " want) { found = 1 }
    found && /"items_per_second"/ { gsub(/[^0-9.e+]/, "", $2); printf "%.2f\n", 1e9 / $2; exit }
  ' "$WORK/micro.json"
}

# ---- zanhdr against its yardstick ----------------------------------------------------------------

echo
echo "== zanhdr against zan_hdr_yardstick: $BLOCK_RECORDS block and $OBJECT_RECORDS object records," \
  "$HDR_RUNS runs of each a round, by turns"
# One round of mode $1 in a fresh copy: zanhdr and the yardstick run by
# turns, so that a burst of load elsewhere falls on both, and beside them
# their starts alone: zanhdr --version, which loads zanhdr's libraries and
# ends, and zan_hdr_yardstick --start.  Sets HDR_US, YARD_US, HDR_START_US
# and START_US (the sums).
hdr_round() {
  local mode=$1 i
  HDR_US=0
  YARD_US=0
  HDR_START_US=0
  START_US=0
  for ((i = 0; i < HDR_RUNS; ++i)); do
    timed "$WORK/hdr" null "$ZANHDR" "-$mode"
    HDR_US=$((HDR_US + RUN_US))
    timed "$WORK/hdr-yard" null "$HDR_YARDSTICK" "-$mode"
    YARD_US=$((YARD_US + RUN_US))
    timed "$WORK/hdr" null "$ZANHDR" --version
    HDR_START_US=$((HDR_START_US + RUN_US))
    timed "$WORK/hdr" null "$HDR_YARDSTICK" --start
    START_US=$((START_US + RUN_US))
  done
}
# Microseconds summed over the runs of a round, as milliseconds a run.
per_run_ms() { awk -v us="$1" -v n="$HDR_RUNS" 'BEGIN { printf "%.2f\n", us / n / 1000 }'; }
declare -A HDR_RATIOS HDR_MS YARD_MS
for mode_index in "${!MODES[@]}"; do
  mode=${MODES[$mode_index]}
  rm -rf "$WORK/hdr" "$WORK/hdr-yard"
  cp -r "$WORK/graphics-$mode" "$WORK/hdr"
  cp -r "$WORK/graphics-$mode" "$WORK/hdr-yard"
  # Both write the same files and print the same line.
  timed "$WORK/hdr" file "$ZANHDR" "-$mode"
  timed "$WORK/hdr-yard" file "$HDR_YARDSTICK" "-$mode"
  cmp -s "$WORK/hdr.out" "$WORK/hdr-yard.out" || die "zan_hdr_yardstick -$mode printed another line than zanhdr"
  for f in "XXBLOCKS.$mode" "XXOBJECT.$mode"; do
    cmp -s "$WORK/hdr/$f" "$WORK/hdr-yard/$f" || die "zan_hdr_yardstick -$mode wrote another $f than zanhdr"
  done
  read -r _ _ width _ _ height _ < <(tr -d ',' <"$WORK/hdr.out" | grep 'X =')
  line="zanhdr -$mode:"
  ratios=()
  hdr_ms=()
  yard_ms=()
  hdr_start_ms=()
  start_ms=()
  for ((round = 1; round <= ROUNDS; ++round)); do
    hdr_round "$mode"
    ratios+=("$(ratio "$HDR_US" "$YARD_US")")
    hdr_ms+=("$(per_run_ms "$HDR_US")")
    yard_ms+=("$(per_run_ms "$YARD_US")")
    hdr_start_ms+=("$(per_run_ms "$HDR_START_US")")
    start_ms+=("$(per_run_ms "$START_US")")
    line+=" ${ratios[-1]}"
  done
  echo "$line"
  HDR_RATIOS[$mode]=$(median "${ratios[@]}")
  HDR_MS[$mode]=$(median "${hdr_ms[@]}")
  YARD_MS[$mode]=$(median "${yard_ms[@]}")
  HDR_START_MS=$(median "${hdr_start_ms[@]}")
  START_MS=$(median "${start_ms[@]}")
  # Where the time goes: the drawing, from zan_micro's time for a pixel.
  ns=$(pixel_ns "$mode_index")
  DRAW_MS=""
  if [ -n "$ns" ]; then
    DRAW_MS=$(awk -v ns="$ns" -v w="$width" -v h="$height" -v n=$((BLOCK_RECORDS + OBJECT_RECORDS)) \
      'BEGIN { printf "%.2f\n", ns * w * h * n / 1e6 }')
  fi
  row "zanhdr -$mode / yardstick" "${HDR_RATIOS[$mode]} (${HDR_MS[$mode]} / ${YARD_MS[$mode]} ms)" \
    "(no target)" "-"
  # Where zanhdr's time goes: its start (zanhdr --version), the files
  # (what the yardstick takes beyond its own start), the drawing (by
  # zan_micro's time for a pixel), and the rest (the mode set, the
  # conversion's own work).
  if [ -n "$DRAW_MS" ]; then
    row "  start, files, drawing, rest" "$(awk -v t="${HDR_MS[$mode]}" -v y="${YARD_MS[$mode]}" \
      -v s="$START_MS" -v h="$HDR_START_MS" -v d="$DRAW_MS" \
      'BEGIN { printf "%.2f, %.2f, %.2f, %.2f ms\n", h, y - s, d, t - h - (y - s) - d }')" "(beside)" "-"
  fi
done
rm -rf "$WORK/hdr" "$WORK/hdr-yard" "$WORK/hdr.out" "$WORK/hdr-yard.out"
row "microbenchmarks run" "$count" "(above)" "-"

# ---- The page ---------------------------------------------------------------------------------------

# The page in headless Chromium from a server on 127.0.0.1 (bench/web_page.mjs):
# ready, the 1.00 sample adventure upgraded in it beside zanupd ! on the same
# files, and the site's size.  Its files are in $WORK too.
SITE=${ZAN_BENCH_SITE:-}
if [ -z "$SITE" ] || [ ! -f "$SITE/index.html" ]; then
  note "no page figures: no site (make bench builds it with make web; ZAN_BENCH_SITE names it)"
else
  echo
  echo "== The page in headless Chromium, $ROUNDS rounds"
  TMPDIR=$WORK node "$(dirname "$0")/web_page.mjs" "$SITE" "$BUILD" "$ROUNDS" >"$WORK/page.out" 2>&1 ||
    die "the page's benchmark failed: $(tail -n 5 "$WORK/page.out")"
  grep -v '^row' "$WORK/page.out" || true
  while IFS=$'\t' read -r _ figure measured target met; do
    row "$figure" "$measured" "$target" "$met"
  done < <(grep '^row' "$WORK/page.out")
  rm -f "$WORK/page.out"
fi

# ---- The table ------------------------------------------------------------------------------------

echo
echo "== Results"
{
  printf 'figure\tmeasured\ttarget\tmet\n'
  printf '%s\n' "${ROWS[@]}"
} | awk -F '\t' '{ printf "%-58s %-34s %-11s %s\n", $1, $2, $3, $4 }'
for n in "${NOTES[@]}"; do
  echo "note: $n"
done
echo "make bench took $(( (${EPOCHREALTIME/./} - BENCH_STARTED) / 1000000 )) s"
exit "$MISSED"

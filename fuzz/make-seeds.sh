#!/usr/bin/env bash
# Makes the fuzz targets' seeds: make-seeds.sh OUT [BUILD_DIR] writes
# OUT/TARGET/ for each target, from the samples of BUILD_DIR's zansample,
# zanhdr and zanview; without BUILD_DIR only the key seeds, which are
# written out here.  Each target's source says what its input holds.
set -euo pipefail
out=$1
build=${2:-}
rm -rf "$out"
mkdir -p "$out"

seed() {  # seed TARGET NAME: standard input into OUT/TARGET/NAME
  mkdir -p "$out/$1"
  cat >"$out/$1/$2"
}

# ---- Keys ----------------------------------------------------------------
# terminal_keys: a byte for the map, UTF-8 and pauses, then what a terminal
# sends (FFh a pause where the first byte asks for them).
printf '\x00abc\r\x7f\x08\x1b' | seed terminal_keys plain
printf '\x00\x1b[A\x1b[B\x1bOC\x1bOD\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~' | seed terminal_keys cursor
printf '\x00\x1bOP\x1bOQ\x1b[15~\x1b[24~\x1b[1;2P\x1b[1;5A\x1b[1;3D\x1b[5;5~' | seed terminal_keys function
printf '\x06\x1bx\xff\x1b\xff\x1b[\xff\x1b[1;\xffa' | seed terminal_keys pauses
printf '\x03\xc3\xa9\xc2\xa3\xe2\x94\x80\xf0\x9f\x98\x80\xc3' | seed terminal_keys utf8
printf '\x01\x1bOp\x1bOq\x1bOM\x1bOl\x1bOP\x1b[?1h' | seed terminal_keys vt100
printf '\x02\x1b[[A\x1b[[E\x1b[1~\x1b[4~\x00\x1c\x1a' | seed terminal_keys linux
# console_keys: records of 12 bytes (kind, down, repeat, virtual key,
# character, modifier flags; little-endian).
key() {  # key DOWN REPEAT VK CHAR STATE, each byte as \xHH
  printf "\\x01\\x$1\\x$2\\x00\\x$3\\x00\\x$4\\x$5\\x$6\\x00\\x00\\x00"
}
{ key 01 01 41 61 00 00; key 00 01 41 61 00 00; key 01 01 0d 0d 00 00; } | seed console_keys letters
{ key 01 01 70 00 00 00; key 01 01 26 00 00 01; key 01 01 71 00 00 10; key 01 01 7b 00 00 02; } | seed console_keys extended
{ key 01 03 41 00 00 02; key 01 01 32 00 00 08; key 01 01 09 00 00 10; key 01 01 bd 00 00 02; } | seed console_keys modifiers
{ key 01 01 45 e9 00 00; key 01 01 51 40 00 09; key 00 01 12 e9 00 00; key 01 01 00 ac 20 00; } | seed console_keys characters
printf '\x02\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' | seed console_keys not-a-key

[ -n "$build" ] || exit 0

# ---- Adventures ------------------------------------------------------------
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
separator=$'\xA5ZAN'
for format in 100 101 110 120 129 130; do
  # The size the targets of one file expect beside it.
  "$build/zansample" adventure "$work/default-$format" --format "$format" --quiet
  dir=$work/default-$format
  [ ! -e "$dir/PARAMS.DTA" ] || seed upgrade_params "$format" <"$dir/PARAMS.DTA"
  seed upgrade_text "$format" <"$dir/TEXT.DTA"
  seed upgrade_players "$format" <"$dir/PLAYERS.DTA"
  seed upgrade_world_index "$format" <"$dir/WORLD.IDX"
  seed upgrade_world_objects "$format" <"$dir/WORLDO.000"
  # Small adventures, each as one input of upgrade_adventure (the file
  # numbers of its table).
  for shape in "small:--worlds 3 --objects 2 --players 1 --texts 2" "empty:--worlds 4 --objects 1 --empty 2 --players 0 --texts 0"; do
    name=${shape%%:*}
    dir=$work/$name-$format
    # shellcheck disable=SC2086
    "$build/zansample" adventure "$dir" --format "$format" --seed 3 --quiet ${shape#*:}
    {
      first=1
      for entry in 0:PARAMS.DTA 1:TEXT.DTA 2:PLAYERS.DTA 3:WORLD.IDX 4:WORLDO.000 5:WORLDO.001 6:WORLDO.002 7:WORLDO.003; do
        file=$dir/${entry#*:}
        [ -e "$file" ] || continue
        [ $first -eq 1 ] || printf '%s' "$separator"
        first=0
        printf "\\x0${entry%%:*}"
        cat "$file"
      done
    } | seed upgrade_adventure "$name-$format"
  done
done

# ---- Graphics files --------------------------------------------------------
# In the order of the targets' mode byte: VHI VLO ELO MGA CLO CHI.
modes=(VHI VLO ELO MGA CLO CHI)
kinds=(VQBLOCKS VQOBJECT XXBLOCKS XXOBJECT)
for i in "${!modes[@]}"; do
  mode=${modes[$i]}
  for shape in "few:--blocks 3 --objects 26" "ended:--blocks 2 --objects 5 --end-record"; do
    name=${shape%%:*}
    dir=$work/graphics-$mode-$name
    # shellcheck disable=SC2086
    "$build/zansample" graphics "$dir" --mode "$mode" --quiet ${shape#*:}
    { printf "\\x$(printf %02x "$i")"; cat "$dir/VQBLOCKS.$mode"; } | seed zanhdr_convert "$mode-$name-blocks"
    { printf "\\x$(printf %02x $((i + 6)))"; cat "$dir/VQOBJECT.$mode"; } | seed zanhdr_convert "$mode-$name-objects"
    (cd "$dir" && ZANHDR_SCREENSHOT=screen.png "$build/zanhdr" "-$mode" >/dev/null)
    for k in "${!kinds[@]}"; do
      captions=$(( k % 2 ))  # captions on the object files' sheets
      { printf "\\x$(printf %02x $((i + 6 * k + 24 * captions)))"; cat "$dir/${kinds[$k]}.$mode"; } |
        seed zanview_sheet "$mode-$name-${kinds[$k]}"
    done
    if [ "$name" = ended ]; then
      (cd "$dir" && "$build/zanview" -o sheet.png VQBLOCKS."$mode" >/dev/null)
      seed png_decode "$mode-sheet.png" <"$dir/sheet.png"
      [ "$mode" != VLO ] || seed png_decode "screen.png" <"$dir/screen.png"
    fi
  done
done

# ---- Edited pictures and texts ---------------------------------------------
# zanpack_png: the mode's index (the CRCs made right), then a picture as
# zanview --export writes it.
for i in "${!modes[@]}"; do
  mode=${modes[$i]}
  dir=$work/graphics-$mode-few
  (cd "$dir" && "$build/zanview" --export pictures "VQOBJECT.$mode" >/dev/null)
  for picture in 000 001 025; do
    { printf "\\x$(printf %02x "$i")"; cat "$dir/pictures/VQOBJECT.$mode/$picture.png"; } |
      seed zanpack_png "$mode-$picture"
  done
done
# zantext_export: a TEXT.DTA of each form; zantext_import: the XOR byte, the
# form (0 as the text has it, 1 four lines, 2 sixteen), then the text.
for format in 100 130; do
  dir=$work/small-$format
  seed zantext_export "$format" <"$dir/TEXT.DTA"
  "$build/zantext" export "$dir/TEXT.DTA" >"$work/texts-$format.txt"
  { printf '\x96\x00'; cat "$work/texts-$format.txt"; } | seed zantext_import "$format"
  { printf '\x41\x02'; cat "$work/texts-$format.txt"; } | seed zantext_import "$format-xor41"
done

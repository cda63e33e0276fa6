#!/usr/bin/env bash
# `make demo`, the images' round trip: the object images zanhdr made for VLO
# taken out as PNG pictures, one pixel of one picture changed by a small
# script, the pictures put back with zanpack, and a new contact sheet that
# shows the changed tile.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/demo-common.sh"
dir="$build/demo/adventure"
images="$build/demo/images"
file=XXOBJECT.VLO

part "zanview --export and zanpack: $file's images out as PNG, one pixel changed, and back"
if [ ! -f "$dir/$file" ]; then
  echo "No $file in $(shown "$dir"): nothing to export."
  exit 0
fi
cd "$dir"
rm -rf "$images"
mkdir -p "$images"
cp "$file" "$images/$file.before"

# zanview's summary is shown in its first line and the export's.
command_line zanview --export ../images $file
PATH="$build:$PATH" zanview --export ../images $file | awk '/^[^ ]/ || /^  images:/'

# One pixel of picture 001, (6, 6), made palette index 40 (bright red in
# VLO) by a small script of Python's standard library alone.
command_line python3 "$(shown "$scripts")/set-png-pixel.py" ../images/$file/001.png 6 6 40
python3 "$scripts/set-png-pixel.py" ../images/$file/001.png 6 6 40

run zanpack $file ../images/$file
# The bytes that changed: the pixel, and its byte in the stored image.
command_line cmp -l ../images/$file.before $file
cmp -l "$images/$file.before" "$file" || true

command_line zanview -o ../images/sheet-after.png $file
PATH="$build:$PATH" zanview -o ../images/sheet-after.png $file | awk '/^[^ ]/ || /^  sheet:/'

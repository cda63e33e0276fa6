#!/usr/bin/env bash
# `make demo`, the graphics fixer: sample headerless graphics files of two
# modes added to the sample adventure and converted by zanhdr, with a
# screenshot of what it drew.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
dir="$build/demo/adventure"
mkdir -p "$dir"
cd "$dir"

bold='' plain=''
if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; fi

# Record count and defined count from a headered file's first bytes.
counts() {
  od -An -tu1 -j1 -N2 "$1" | awk -v f="$1" -v size="$(wc -c <"$1")" \
    '{ printf "  %s  %3d images, %3d defined, %7d bytes\n", f, $1, $2, size }'
}

echo
echo "== zanhdr: headered graphics files for the sample adventure =="
shots=()
for mode in VLO VHI; do
  "$build/zansample" graphics "$dir" --mode "$mode" --blocks 60 --quiet
  rm -f "XXBLOCKS.$mode" "XXOBJECT.$mode"
  shot="$build/demo/zanhdr-$mode.png"
  printf '\n%s$ zanhdr -%s%s\n' "$bold" "$mode" "$plain"
  # The size line comes below seven empty lines; they are left out here.
  ZANHDR_SCREENSHOT="$shot" "$build/zanhdr" "-$mode" | sed '/^$/d'
  counts "XXBLOCKS.$mode"
  counts "XXOBJECT.$mode"
  shots+=("$shot")
done
echo
echo "The graphics files (VQ... headerless, XX... headered) are in $dir"
echo "Screenshots of the last image drawn: ${shots[*]}"

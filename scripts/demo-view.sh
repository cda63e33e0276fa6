#!/usr/bin/env bash
# `make demo`, the viewer: contact sheets of the sample adventure's graphics
# files, the headerless ones and the headered ones zanhdr made of them.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
sheets="$build/demo/sheets"

# The graphics part of the demo leaves its files beside the adventure's.
dir="$build/demo/adventure"

echo
echo "== zanview: the sample's graphics files as pictures =="
if ! compgen -G "$dir/[VX][QX]*.*" >/dev/null; then
  echo "No graphics files in $dir: nothing to view."
  exit 0
fi

rm -rf "$sheets"
mkdir -p "$sheets"
cd "$dir"

bold='' plain=''
if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; fi

status=0
# Each file before zanhdr, then the file it made of it.
for mode in VHI VLO ELO MGA CLO CHI; do
  for kind in BLOCKS OBJECT; do
    for file in "VQ$kind.$mode" "XX$kind.$mode"; do
      [ -f "$file" ] || continue
      printf '\n%s$ zanview -o %s %s%s\n' "$bold" "$sheets/$file.png" "$file" "$plain"
      "$build/zanview" -o "$sheets/$file.png" "$file" | grep -v '^  sheet:' || status=1
    done
  done
done
echo
echo "The contact sheets (one PNG per graphics file) are in $sheets:"
(cd "$sheets" && ls -1 | sed 's/^/  /')
exit "$status"

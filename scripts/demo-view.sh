#!/usr/bin/env bash
# `make demo`, the viewer: contact sheets of the sample adventure's graphics
# files, the headerless ones and the headered ones zanhdr made of them.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source "$(dirname "$0")/demo-common.sh"
dir="$build/demo/adventure"
sheets="$build/demo/sheets"
report="$build/demo/zanview.txt"

part "zanview: the sample's graphics files, and a contact sheet of each"
cd "$dir"
# Each file before zanhdr, then the file it made of it.
files=()
for mode in VHI VLO ELO MGA CLO CHI; do
  for kind in BLOCKS OBJECT; do
    for file in "VQ$kind.$mode" "XX$kind.$mode"; do
      [ -f "$file" ] && files+=("$file")
    done
  done
done
if [ ${#files[@]} -eq 0 ]; then
  echo "No graphics files in $(shown "$dir"): nothing to view."
  exit 0
fi
rm -rf "$sheets" "$report"
mkdir -p "$sheets"

status=0
command_line zanview -o ../sheets/sheet.png "${files[@]}"
PATH="$build:$PATH" zanview -o ../sheets/sheet.png "${files[@]}" >"$report" || status=$?
# The first summary as zanview prints it; of the others their first line
# and the sheet's.
awk 'BEGIN { n = 1 } /^$/ { n++; next } n == 1 || /^[^ ]/ || /^  sheet:/' "$report"
echo "(shortened: of the summaries after the first only the file's name and its sheet;"
echo " all of zanview's report is in $(shown "$report"))"
exit "$status"

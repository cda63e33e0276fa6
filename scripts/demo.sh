#!/usr/bin/env bash
# `make demo`: the kit's tools at work on the project's own sample adventure,
# then what they made and where.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/demo-common.sh"
for step in demo-upgrade.sh demo-graphics.sh demo-view.sh; do
  if [ -f "$here/$step" ]; then
    bash "$here/$step" "$build"
  fi
done
bash "$here/demo-pack.sh" "$build"
bash "$here/demo-text.sh" "$build"

demo=$(shown "$build/demo")
part "What the demo made"
printf '  %-36s %s\n' \
  "$demo/adventure/" "the sample adventure, upgraded to 1.30, with graphics files of VLO and VHI" \
  "" "(VQ... as zansample made them, XX... as zanhdr converted them)" \
  "$demo/zanhdr-VLO.png, -VHI.png" "the screen as zanhdr's last image of each mode left it" \
  "$demo/sheets/" "a contact sheet of each graphics file, as zanview drew it" \
  "$demo/images/" "XXOBJECT.VLO's images as PNG, one pixel of 001.png changed, sheet-after.png" \
  "$demo/texts.txt" "the sample's texts as UTF-8 from zantext export, line 2 changed and put back" \
  "$demo/zanview.txt" "zanview's whole report on them"
printf '  %-36s %s\n' "$(shown "$build")/" "the programs (zanupd, zanhdr, zansample, zanview, zancon, zanpack, zantext);" \
  "" "each one's manual: man -l $(shown "$build")/man/zanupd.1, ...; --help for a summary"

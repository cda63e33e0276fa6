#!/usr/bin/env bash
# `make demo`, the texts: the sample adventure's texts out as UTF-8, one
# line changed with sed, put back with zantext import, and the changed line
# shown by zantext export.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source "$(dirname "$0")/demo-common.sh"
dir="$build/demo/adventure"
texts="$build/demo/texts.txt"

part "zantext: the sample's texts out as UTF-8, one line changed, and back"
cd "$dir"
if [ ! -f TEXT.DTA ]; then
  echo "No TEXT.DTA in $(shown "$dir"): no texts to show."
  exit 0
fi
run zantext export -o ../texts.txt
command_line "sed -n '1,4p' ../texts.txt"
sed -n '1,4p' ../texts.txt
# Line 2 of the text is record #000's first line.
edit='2s/.*/The demo changed this line: café, ½ price, ░▒▓./'
command_line "sed -i '$edit' ../texts.txt"
sed -i "$edit" ../texts.txt
run zantext import ../texts.txt
command_line "zantext export | sed -n '1,4p'"
PATH="$build:$PATH" zantext export | sed -n '1,4p'
echo
echo "The texts as zantext wrote them, with the changed line: $(shown "$texts")"

#!/usr/bin/env bash
# `make demo`, the graphics fixer: sample headerless graphics files of two
# modes added to the sample adventure and converted by zanhdr, with a
# screenshot of what it drew.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source "$(dirname "$0")/demo-common.sh"
dir="$build/demo/adventure"
mkdir -p "$dir"
cd "$dir"

part "zanhdr: headered graphics files for the sample adventure"
for mode in VLO VHI; do
  rm -f "XXBLOCKS.$mode" "XXOBJECT.$mode" "../zanhdr-$mode.png"
  run zansample graphics . --mode "$mode" --blocks 60
  run env ZANHDR_SCREENSHOT="../zanhdr-$mode.png" zanhdr "-$mode"
done

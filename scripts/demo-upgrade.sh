#!/usr/bin/env bash
# `make demo`, the data upgrader: a version 1.00 sample adventure brought to
# 1.30 by zanupd, in a scratch folder under the build directory.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
dir="$build/demo/adventure"
rm -rf "$dir"
"$build/zansample" adventure "$dir" --version 100 --worlds 5 --objects 40 --empty 3 \
  --players 4 --texts 30 --quiet
cd "$dir"

bold='' plain=''
if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; fi
step() {
  printf '\n%s$ zanupd%s%s\n' "$bold" "${*:+ $*}" "$plain"
  # Progress lines end in a carriage return; a terminal shows only the last.
  "$build/zanupd" "$@" | tr -d '\r' | sed -e 's/Update World .*World/World/' \
    -e 's/Updating statistics record [0-9]*//g'
}

echo "== zanupd: upgrading a version 1.00 sample adventure =="
step
step '!'
step
echo
echo "The upgraded adventure is in $dir"

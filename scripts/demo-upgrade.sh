#!/usr/bin/env bash
# `make demo`, the data upgrader: a version 1.00 sample adventure brought to
# 1.30 by zanupd, in a scratch folder under the build directory.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source "$(dirname "$0")/demo-common.sh"
dir="$build/demo/adventure"
rm -rf "$dir"
mkdir -p "$dir"

part "zanupd: a version 1.00 sample adventure brought to 1.30, in $(shown "$dir")"
cd "$dir"
run zansample adventure . --format 100 --worlds 5 --objects 40 --empty 3 --players 4 --texts 30
run zanupd
# Its progress lines end in a carriage return, so that each overwrites the
# one before: a terminal shows the last of them.
run zanupd '!'
run zanupd

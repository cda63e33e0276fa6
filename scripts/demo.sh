#!/usr/bin/env bash
# `make demo`: the kit's tools at work on the project's own sample adventure.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for part in demo-upgrade.sh demo-graphics.sh demo-view.sh; do
  if [ -f "$here/$part" ]; then
    bash "$here/$part" "$build"
  fi
done

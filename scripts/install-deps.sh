#!/usr/bin/env bash
# Installs what building and testing need, where the machine lacks it.
set -euo pipefail
# man-db and groff-base render the manual pages for their tests; SDL2 makes
# the window that shows the screen, tested on Xvfb through Xlib.
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libstb-dev libncurses-dev man-db groff-base libsdl2-dev libx11-dev xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Run as root, or install these packages yourself: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}"

#!/usr/bin/env bash
# Installs what building and testing need, where the machine lacks it.
set -euo pipefail
# man-db and groff-base render the manual pages for their tests; SDL2 makes
# the window that shows the screen, tested on Xvfb through Xlib.
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libstb-dev libncurses-dev man-db groff-base libsdl2-dev libx11-dev xvfb)
# make fuzz: clang, with libFuzzer and the sanitizers' runtimes.
packages+=(clang libclang-rt-14-dev)
# The Windows programs: the mingw-w64 cross compiler (its POSIX-threads
# variant, which the test framework needs), GoogleTest's source to build it
# for Windows, and Wine (64-bit) to run them here.
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
missing_windows=()
for p in "${windows_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing_windows+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_windows[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]} ${missing_windows[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Run as root, or install these packages yourself: ${missing[*]} ${missing_windows[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
[ ${#missing[@]} -eq 0 ] || apt-get install -y -q "${missing[@]}"
# Wine's recommendations (fonts, sound, a desktop's helpers) are of no use
# to programs run from the command line.
[ ${#missing_windows[@]} -eq 0 ] || apt-get install -y -q --no-install-recommends "${missing_windows[@]}"

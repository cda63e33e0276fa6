#!/usr/bin/env bash
# Installs what building and testing need, where the machine lacks it.
set -euo pipefail
# man-db and groff-base render the manual pages for their tests; SDL2 makes
# the window that shows the screen, tested on Xvfb through Xlib.
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libstb-dev libpng-dev libncurses-dev man-db groff-base libsdl2-dev libx11-dev xvfb)
# `make package`: dpkg-dev's dpkg-shlibdeps and file work out the Debian
# package's dependencies from the programs; lintian checks the package.
packages+=(dpkg-dev file lintian)
# make fuzz: clang, with libFuzzer and the sanitizers' runtimes.
packages+=(clang libclang-rt-14-dev)
# The page's tests in a browser: Debian's Chromium.
packages+=(chromium)
# The Windows programs: the mingw-w64 cross compiler (its POSIX-threads
# variant, which the test framework needs), GoogleTest's source to build it
# for Windows, and Wine (64-bit) to run them here.
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine wine64)
# The page's WebAssembly: Debian's emscripten, a cross compiler too, without
# its recommendations (its C and C++ libraries come built with it, so
# nothing is downloaded; cmake/emscripten.cmake handles the node it runs on).
windows_packages+=(emscripten)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
missing_windows=()
for p in "${windows_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing_windows+=("$p")
done
# The page (web/): the npm packages web/package-lock.json pins (fflate,
# which goes into the site; playwright-core, which drives Debian's Chromium
# and downloads no browser), installed into web/node_modules again whenever
# the lock file changes.
web_dir=$(cd "$(dirname "$0")/../web" && pwd)
if ! cmp -s "$web_dir/package-lock.json" "$web_dir/node_modules/.zan-package-lock.json"; then
  command -v npm >/dev/null || { echo "npm is missing: install Node.js 18 or later with npm" >&2; exit 1; }
  (cd "$web_dir" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web_dir/package-lock.json" "$web_dir/node_modules/.zan-package-lock.json"
fi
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

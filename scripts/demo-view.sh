#!/usr/bin/env bash
# `make demo`, the viewer: contact sheets of the sample adventure's graphics
# files, the headerless ones and the headered ones zanhdr made of them.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
sheets="$build/demo/sheets"

# The folder where the graphics part of the demo left its files.
dir=""
for candidate in "$build/demo/graphics" "$build/demo/adventure"; do
  if compgen -G "$candidate/[VX][QX]*.*" >/dev/null; then
    dir="$candidate"
    break
  fi
done

echo
echo "== zanview: the sample's graphics files as pictures =="
if [ -z "$dir" ]; then
  echo "No graphics files under $build/demo: nothing to view."
  exit 0
fi

rm -rf "$sheets"
mkdir -p "$sheets"
cd "$dir"
shopt -s nullglob nocaseglob
status=0
for file in VQBLOCKS.* VQOBJECT.* XXBLOCKS.* XXOBJECT.*; do
  case "${file##*.}" in
    [Vv][Hh][Ii] | [Vv][Ll][Oo] | [Ee][Ll][Oo] | [Mm][Gg][Aa] | [Cc][Ll][Oo] | [Cc][Hh][Ii]) ;;
    *) continue ;;
  esac
  echo
  "$build/zanview" -o "$sheets/$file.png" "$file" || status=$?
done
echo
echo "The contact sheets are in $sheets:"
(cd "$sheets" && ls -1 | sed 's/^/  /')
exit "$status"

#!/usr/bin/env bash
# Assembles the page into a site: BUILD_WEB/site/ (index.html, page.css,
# page.js, worker-main.js, sw.js) and its zip, BUILD_WEB/zanthar-1.30-web.zip.
#
#   bash web/page/build-site.sh BUILD_WEB
#
# worker-main.js holds one function, zanWorkerMain(), whose body is fflate's
# browser build (from web/node_modules, as web/package-lock.json pins it),
# the module's zanthar.js, its WebAssembly as base64, the page's zip reader
# (zip-reader.js) and worker.js: the page starts the worker from the source
# of that function, which works from file:// too, where a worker cannot be
# loaded from a file.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "$here/.." && pwd)
out=$(mkdir -p "${1:-build-web}" && cd "${1:-build-web}" && pwd)
module=$out/module
fflate=$web/node_modules/fflate/umd/index.js

[ -f "$module/zanthar.js" ] || { echo "build-site: $module/zanthar.js is missing: build the module first" >&2; exit 1; }
[ -f "$fflate" ] || { echo "build-site: $fflate is missing: run npm ci in web/ (scripts/install-deps.sh does)" >&2; exit 1; }

site=$out/site
rm -rf "$site.new"
mkdir -p "$site.new"
cp "$here/index.html" "$here/page.css" "$here/page.js" "$site.new/"
{
  echo "// The page's worker: fflate, the WebAssembly module and the worker's own code,"
  echo "// made by build-site.sh (see web/page/worker.js)."
  echo "function zanWorkerMain() {"
  echo "// ---- fflate $(node -p "require('$web/node_modules/fflate/package.json').version"), MIT licence"
  cat "$fflate"
  echo
  echo "// ---- zanthar.js"
  cat "$module/zanthar.js"
  echo
  if [ -f "$module/zanthar.wasm" ]; then
    printf 'var ZAN_WASM_BASE64 = "'
    base64 -w0 "$module/zanthar.wasm"
    echo '";'
  else
    echo 'var ZAN_WASM_BASE64 = null;'
  fi
  echo "// ---- zip-reader.js"
  cat "$here/zip-reader.js"
  echo "// ---- worker.js"
  cat "$here/worker.js"
  echo "}"
} >"$site.new/worker-main.js"
version=$(cat "$site.new"/* | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" "$here/sw.js" >"$site.new/sw.js"
rm -rf "$site"
mv "$site.new" "$site"

zip=$out/zanthar-1.30-web.zip
rm -f "$zip"
(cd "$out" && python3 - "$zip" <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in sorted(os.listdir("site")):
        z.write(os.path.join("site", name), "zanthar-1.30-web/" + name)
PY
)
size=$(du -cb "$site"/* | tail -1 | cut -f1)
echo "site: $site ($size bytes in $(ls "$site" | wc -l) files), $zip"

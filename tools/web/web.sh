#!/usr/bin/env bash
# The web build: the libraries (tools/web/build-libs.sh, cached), the game compiled to
# WebAssembly in build/web, and the static site in build/web/site.
#
#   tools/web/web.sh build            build the site; prints its folder
#   tools/web/web.sh serve [PORT]     build, then serve it on 127.0.0.1 (PORT 8080 by default)
#   tools/web/web.sh out DIR          build, then copy the site to DIR
#
# FERRY_WEB_JOBS sets the number of compile jobs (all processors by default).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$ROOT/build/web"
SITE="$BUILD/site"
# FERRY_WEB_JOBS caps the compile jobs on a shared machine.
JOBS="${FERRY_WEB_JOBS:-$(nproc 2>/dev/null || echo 4)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

say() { printf 'ferry web: %s\n' "$*" >&2; }

build_site() {
  local prefix
  prefix="$("$ROOT/tools/web/build-libs.sh")"
  # A new library prefix needs a fresh configuration.
  if [ -f "$BUILD/build.ninja" ] && [ "$(cat "$BUILD/.libs" 2>/dev/null)" != "$prefix" ]; then
    rm -rf "$BUILD"
  fi
  if [ ! -f "$BUILD/build.ninja" ]; then
    say "configuring $BUILD"
    local launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    emcmake cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERRY_TESTS=OFF \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "${launcher[@]}" >&2
    echo "$prefix" >"$BUILD/.libs"
  fi
  cmake --build "$BUILD" -j "$JOBS" --target ferrylogic >&2

  # The content as the game reads it, without the artists' sources and notes.
  local stage="$BUILD/content-stage"
  rm -rf "$stage" "$SITE.new"
  mkdir -p "$stage" "$SITE.new"
  cp -r "$ROOT/content" "$stage/content"
  rm -rf "$stage/content/art/src"
  find "$stage/content" -name '*.md' -delete
  # A phone's download: the fonts cut to the characters the game shows (both scripts, shaping
  # kept), and the pictures to at most 256 colours each where that looks the same (pngquant
  # keeps a picture whole when it cannot). The window build keeps the originals.
  /usr/bin/python3 "$ROOT/tools/web/subset_fonts.py" "$stage/content" "$ROOT/engine" "$ROOT/game" "$ROOT/app" >&2
  find "$stage/content" -name '*.png' -print0 |
    xargs -0 -n 16 -P "$JOBS" pngquant --force --skip-if-larger --ext .png --quality 65-90 --speed 1 2>/dev/null || true
  # The levels' pictures come after the map is up (the page fetches them then).
  /usr/bin/python3 "$ROOT/tools/web/split_content.py" "$stage" "$SITE.new/later.data" "$BUILD/later-files.json" >&2
  (cd "$stage" && python3 /usr/share/emscripten/tools/file_packager.py "$SITE.new/content.data" \
    --preload content@/content --js-output="$SITE.new/content.js" 2>&1 >/dev/null |
    grep -v 'FORCE_FILESYSTEM' >&2 || true)
  cp "$BUILD/ferrylogic.js" "$BUILD/ferrylogic.wasm" "$SITE.new/"
  cp "$ROOT/app/web/index.html" "$ROOT/app/web/ferry.js" "$SITE.new/"
  cp "$ROOT/content/art/map/marker.png" "$SITE.new/icon.png"
  # Everything of size is sent packed, whatever the host does (the page unpacks it).
  gzip -9 -n -k "$SITE.new/ferrylogic.wasm" "$SITE.new/content.data" "$SITE.new/ferrylogic.js" "$SITE.new/content.js" \
    "$SITE.new/later.data"
  python3 - "$SITE.new" "$BUILD/later-files.json" <<'PY'
import json, os, sys
site = sys.argv[1]
later_files = json.load(open(sys.argv[2]))
size = lambda n: os.path.getsize(os.path.join(site, n))
entry = lambda n: {"name": n, "size": size(n)}
packed = lambda n: dict(entry(n), gz=entry(n + ".gz"))
files = [entry(n) for n in ("index.html", "ferry.js", "content.js", "ferrylogic.js", "ferrylogic.wasm", "content.data")]
json.dump({"files": files, "wasm": packed("ferrylogic.wasm"), "js": packed("ferrylogic.js"),
           "data": dict(packed("content.data"), loader="content.js"), "loader": packed("content.js"),
           # Fetched once the map is up: not part of the download before it.
           "later": dict(packed("later.data"), files=later_files)},
          open(os.path.join(site, "site.json"), "w"), indent=1)
PY
  rm -rf "$SITE"
  mv "$SITE.new" "$SITE"
  local total
  total="$(python3 -c 'import json,sys
s = json.load(open(sys.argv[1]))
print(sum(f["size"] for f in s["files"]) - sum(s[k]["size"] - s[k]["gz"]["size"] for k in ("wasm", "data", "js", "loader")),
      s["later"]["gz"]["size"])' "$SITE/site.json")"
  say "site in $SITE: $(awk -v n="${total% *}" -v l="${total#* }" 'BEGIN { printf "%.2f MB to download before the map, %.2f MB after it", n / 1e6, l / 1e6 }')"
  echo "$SITE"
}

cmd="${1:-build}"
[ $# -gt 0 ] && shift
case "$cmd" in
  build)
    build_site
    ;;
  serve)
    port="${1:-8080}"
    build_site >/dev/null
    say "serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$SITE" "$port"
    ;;
  out)
    dir="${1:?usage: tools/web/web.sh out DIR}"
    build_site >/dev/null
    mkdir -p "$dir"
    cp -r "$SITE"/. "$dir"/
    say "static site written to $dir"
    ;;
  *)
    say "unknown command $cmd"
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Builds the C libraries the web build links (SDL2, FreeType, HarfBuzz, SDL2_ttf, SDL2_image,
# nlohmann-json) with emscripten from Debian's source packages, once, into a prefix
# kept outside the checkout. Prints the prefix on standard output; progress goes to stderr.
#
#   tools/web/build-libs.sh [CACHE_DIR]
#
# CACHE_DIR defaults to $FERRY_WEB_CACHE or ~/.cache/ferrylogic/web-libs. A finished prefix is
# reused until LIBS_VERSION changes (bump it with any change to the build below); a half-built
# one is started over. A prefix that also holds a library no longer built here serves as well.
set -euo pipefail

CACHE="${1:-${FERRY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ferrylogic/web-libs}}"
LIBS_VERSION=1
STAMP="v$LIBS_VERSION"
PREFIX="$CACHE/prefix-$STAMP"
JOBS="$(nproc 2>/dev/null || echo 4)"

say() { printf 'web-libs: %s\n' "$*" >&2; }

# retry COMMAND...: the archive may drop a connection now and then.
retry() {
  local n
  for n in 1 2 3; do
    "$@" && return 0
    [ "$n" = 3 ] || { say "failed, trying again in $((n * 10)) s: $*"; sleep $((n * 10)); }
  done
  return 1
}

mkdir -p "$CACHE"
exec 9>"$CACHE/lock"
flock 9  # two builds at once would trample one prefix

if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
for tool in emcmake emcc dpkg-source apt-get; do
  command -v "$tool" >/dev/null || { say "missing $tool"; exit 1; }
done

# Source packages come through apt with a private index, so the machine's own apt
# configuration is left as it is: every binary source it lists is mirrored as a source one.
APT="$CACHE/apt"
mkdir -p "$APT/sources.list.d" "$APT/lists/partial" "$APT/cache/archives/partial"
rm -f "$APT/sources.list.d/"*
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$APT/sources.list.d/system.list"
fi
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$APT/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$APT/sources.list.d/$(basename "$f")"
done
APT_OPTS=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$APT/sources.list.d"
          -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o "APT::Sandbox::User=root")

SOURCES=(libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-image nlohmann-json3)
SRC="$CACHE/src"
mkdir -p "$SRC"
need_fetch=0
for p in "${SOURCES[@]}"; do
  [ -f "$SRC/$p.dir" ] && [ -d "$(cat "$SRC/$p.dir")" ] || need_fetch=1
done
if [ "$need_fetch" = 1 ]; then
  say "fetching the source index"
  retry apt-get "${APT_OPTS[@]}" -q update >&2
  for p in "${SOURCES[@]}"; do
    if [ -f "$SRC/$p.dir" ] && [ -d "$(cat "$SRC/$p.dir")" ]; then continue; fi
    say "fetching the source of $p"
    work="$SRC/$p"
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && retry apt-get "${APT_OPTS[@]}" -q source --download-only "$p" >&2)
    dsc="$(ls "$work"/*.dsc | head -n1)"
    (cd "$work" && dpkg-source --no-check -x "$dsc" tree >&2)
    echo "$work/tree" >"$SRC/$p.dir"
  done
fi
srcdir() { cat "$SRC/$1.dir"; }

rm -rf "$PREFIX"
mkdir -p "$PREFIX"
BUILD="$CACHE/build-$STAMP"
rm -rf "$BUILD"

# build NAME [CMAKE ARGS...]
build() {
  local name="$1"
  shift
  local t0=$SECONDS
  say "building $name"
  emcmake cmake -S "$(srcdir "$name")" -B "$BUILD/$name" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$BUILD/$name.log" 2>&1 ||
    { tail -n 40 "$BUILD/$name.log" >&2; say "configuring $name failed (log: $BUILD/$name.log)"; exit 1; }
  cmake --build "$BUILD/$name" -j "$JOBS" >>"$BUILD/$name.log" 2>&1 &&
    cmake --install "$BUILD/$name" >>"$BUILD/$name.log" 2>&1 ||
    { tail -n 40 "$BUILD/$name.log" >&2; say "building $name failed (log: $BUILD/$name.log)"; exit 1; }
  say "built $name in $((SECONDS - t0)) s"
}
mkdir -p "$BUILD"

build libsdl2 -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
# Its installed config uses Threads::Threads without looking for it.
for cfg in "$PREFIX"/lib/cmake/harfbuzz/harfbuzzConfig.cmake; do
  [ -f "$cfg" ] && ! grep -q 'find_dependency(Threads)' "$cfg" &&
    sed -i '1i include(CMakeFindDependencyMacro)\nfind_dependency(Threads)' "$cfg"
done
build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
build libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
# PNG and JPEG come from the built-in stb decoder, yet the installed config still asks for
# libpng and libjpeg.
sed -i 's/if(SDL2IMAGE_\(PNG\|JPG\) AND NOT SDL2IMAGE_VENDORED AND/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_VENDORED AND NOT SDL2IMAGE_BACKEND_STB AND/' \
  "$PREFIX/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
build nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON

echo "$STAMP" >"$PREFIX/.complete"
rm -rf "$BUILD"
say "libraries ready in $PREFIX"
echo "$PREFIX"

#!/usr/bin/env bash
# Copies the Twemoji SVGs the game uses (listed in characters.tsv, moods.tsv and
# below for the tutorial hand) from an unpacked @twemoji/svg package into
# content/art/src/twemoji/. Only needed when the selection changes:
#   mkdir /tmp/tw && cd /tmp/tw && npm pack @twemoji/svg && tar xzf twemoji-svg-*.tgz
#   tools/art/pick_twemoji.sh /tmp/tw/package
set -euo pipefail
pkg=${1:?usage: pick_twemoji.sh <unpacked @twemoji/svg package dir>}
here=$(cd "$(dirname "$0")" && pwd)
dst="$here/../../content/art/src/twemoji"
mkdir -p "$dst"
hand="1f446 1f447"
codes=$( (grep -hv '^#' "$here/characters.tsv" "$here/moods.tsv" | cut -f2; printf '%s\n' $hand) | sort -u)
rm -f "$dst"/*.svg
for c in $codes; do
    cp "$pkg/$c.svg" "$dst/$c.svg"
done
echo "copied $(echo "$codes" | wc -l) SVGs to $dst"

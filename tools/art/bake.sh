#!/usr/bin/env bash
# Bakes every game picture from its SVG source with rsvg-convert.
# Safe to re-run: outputs are rewritten from the sources each time, and the same
# sources always give the same PNGs.
#   tools/art/bake.sh            bake everything
# Needs: rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
art=$(cd "$here/../../content/art" && pwd)
src="$art/src"
tw="$src/twemoji"

command -v rsvg-convert >/dev/null || { echo "bake.sh: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }

# render SVG OUT.png [W H]: without a size the SVG's own size is used.
render() {
    local in=$1 out=$2
    mkdir -p "$(dirname "$out")"
    if [ $# -ge 4 ]; then
        rsvg-convert -w "$3" -h "$4" "$in" -o "$out.tmp"
    else
        rsvg-convert "$in" -o "$out.tmp"
    fi
    mv "$out.tmp" "$out"
}

# Characters: Twemoji at 256x256 on a transparent background, plus the index table.
rm -f "$art"/characters/*.png
index="$art/characters/INDEX.md"
mkdir -p "$art/characters"
{
    echo "# Character pictures"
    echo
    echo "256x256 PNG, transparent. Baked by \`tools/art/bake.sh\` from Twemoji SVGs in"
    echo "\`content/art/src/twemoji/\` (CC-BY 4.0, see CREDITS.md). The table is generated from"
    echo "\`tools/art/characters.tsv\`: edit that file and re-run the script to change a picture."
    echo
    echo "| kind | file | emoji | codepoints |"
    echo "|---|---|---|---|"
} > "$index"
while IFS=$'\t' read -r kind code name; do
    case "$kind" in ''|'#'*) continue ;; esac
    render "$tw/$code.svg" "$art/characters/$kind.png" 256 256
    echo "| $kind | characters/$kind.png | $name | $code |" >> "$index"
done < "$here/characters.tsv"

# Mood badges shown over a character: Twemoji at 128x128.
rm -f "$art"/moods/*.png
while IFS=$'\t' read -r mood code name; do
    case "$mood" in ''|'#'*) continue ;; esac
    render "$tw/$code.svg" "$art/moods/$mood.png" 128 128
done < "$here/moods.tsv"

# Tutorial hand: fingertip at the top centre (hand) or bottom centre (hand_down).
render "$tw/1f446.svg" "$art/ui/hand.png" 256 256
render "$tw/1f447.svg" "$art/ui/hand_down.png" 256 256

# Pictures authored for the game: source name -> output path [width height] (size from the
# SVG unless given).
while read -r name out w h; do
    case "$name" in ''|'#'*) continue ;; esac
    render "$src/$name.svg" "$art/$out" ${w:+"$w"} ${h:+"$h"}
done < "$here/authored.txt"

echo "baked into $art"

# Badges on the characters (who rows, weights, coin values, who belongs to whom): 128x128.
for f in "$src"/badges/*.svg; do
    render "$f" "$art/badges/$(basename "$f" .svg).png" 128 128
done

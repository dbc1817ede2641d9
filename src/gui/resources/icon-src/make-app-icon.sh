#!/usr/bin/env bash
# Draws the program's icon for the desktop (menus, task bar) at the hicolor theme's PNG sizes with
# ImageMagick, from the same shapes as resources/app-icon/lanyin.svg (drawn by hand on a 256 grid):
# a green tile, a speech bubble with a sound wave, and a subtitle strip with two lines.
# usage: resources/icon-src/make-app-icon.sh   (writes into resources/app-icon/)
set -euo pipefail
cd "$(dirname "$0")/../app-icon"

for size in 16 24 32 48 64 128 256; do
  convert -size 256x256 xc:none \
    -fill '#00B977' -draw 'roundrectangle 16,16 240,240 48,48' \
    -fill white -draw 'roundrectangle 52,40 204,124 28,28' \
    -draw 'polygon 84,118 80,152 120,122' \
    -fill '#00B977' -draw 'roundrectangle 86,72 100,92 7,7' -draw 'roundrectangle 110,56 124,108 7,7' \
    -draw 'roundrectangle 134,64 148,100 7,7' -draw 'roundrectangle 158,76 172,88 6,6' \
    -fill '#0B3D2E' -draw 'roundrectangle 36,152 220,216 16,16' \
    -fill white -draw 'roundrectangle 56,166 200,180 7,7' \
    -fill '#A8EBD2' -draw 'roundrectangle 56,190 168,202 6,6' \
    -resize "${size}x${size}" -strip "PNG32:lanyin-${size}.png"
done

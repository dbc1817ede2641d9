#!/usr/bin/env bash
# Draws the icons of the capture overlay and the screenshot page's extra buttons (our own
# artwork), the same way as make-hub-icons.sh: drawn at 256 x 256 and scaled down.
# usage: resources/icon-src/make-screenshot-icons.sh   (writes into resources/icon2/)
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p icon2

green='#00B977'

draw() {  # draw OUTPUT SIZE DRAW-ARGS...
  local out=$1 size=$2; shift 2
  convert -size 256x256 xc:none "$@" -resize "${size}x${size}" -strip "PNG32:$out"
}

# Overlay buttons on the dark bar: a white cross (cancel) and a green tick (translate).
draw 'icon2/截图取消@2x.png' 40 -fill none -stroke white -strokewidth 28 \
  -draw 'line 56,56 200,200' -draw 'line 200,56 56,200'
draw 'icon2/截图对勾@2x.png' 58 -fill none -stroke "$green" -strokewidth 30 \
  -draw 'polyline 40,132 104,196 220,72'
# The edit button while editing: a green tick in a ring.
draw 'icon2/完成2x.png' 40 -fill none -stroke "$green" -strokewidth 20 -draw 'circle 128,128 128,18' \
  -strokewidth 24 -draw 'polyline 72,132 112,172 188,92'

#!/usr/bin/env bash
# Draws the PNG icons of resources.qrc (our own artwork) with ImageMagick. Each icon is drawn
# at 256 x 256 and scaled down to 64 x 64, which gives clean anti-aliased edges.
# usage: resources/icon-src/make-icons.sh   (writes into resources/icon/)
set -euo pipefail
cd "$(dirname "$0")/../icon"

green='#00B977'
red='#F0513C'
grey='#8C949E'

draw() {  # draw OUTPUT DRAW-ARGS...
  local out=$1; shift
  convert -size 256x256 xc:none "$@" -resize 64x64 -strip "PNG32:$out"
}

# Start: green disc with a white play triangle.
draw version3/start.png -fill "$green" -draw 'circle 128,128 128,12' \
  -fill white -draw 'polygon 102,76 186,128 102,180'

# Stop: red disc with a white rounded square.
draw version3/stop.png -fill "$red" -draw 'circle 128,128 128,12' \
  -fill white -draw 'roundrectangle 88,88 168,168 12,12'

# User and settings: green disc, white head and shoulders.
draw version2/user_and_setting.png -fill "$green" -draw 'circle 128,128 128,12' \
  -fill white -draw 'circle 128,100 128,62' \
  -draw 'path "M 60,200 C 66,152 96,136 128,136 C 160,136 190,152 196,200 Z"'

# Lock (menu shown; a click hides it): closed padlock.
draw version3/lock.png -fill none -stroke "$green" -strokewidth 22 \
  -draw 'path "M 84,120 L 84,88 A 44,44 0 0 1 172,88 L 172,120"' \
  -stroke none -fill "$green" -draw 'roundrectangle 56,116 200,236 22,22' \
  -fill white -draw 'circle 128,166 128,150' -draw 'rectangle 121,166 135,200'

# Unlock (menu hidden; a click shows it): padlock with the shackle swung open.
draw version3/unlock.png -fill none -stroke "$grey" -strokewidth 22 \
  -draw 'path "M 84,120 L 84,72 A 44,44 0 0 1 172,72 L 172,84"' \
  -stroke none -fill "$grey" -draw 'roundrectangle 56,116 200,236 22,22' \
  -fill white -draw 'circle 128,166 128,150' -draw 'rectangle 121,166 135,200'

# Close: grey disc with a white cross.
draw version2/misuse.png -fill "$grey" -draw 'circle 128,128 128,12' \
  -stroke white -strokewidth 22 -draw 'line 88,88 168,168' -draw 'line 168,88 88,168'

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

# The menu button's two states. While a task runs the menu is hidden and this button is the way
# back to it, so that state is drawn as a filled green disc like the start button, with the
# padlock open; while the menu is shown it is the same padlock, closed, in a quiet outline.
# Lock (menu shown; a click hides it): green ring, closed padlock.
draw version3/lock.png -fill none -stroke "$green" -strokewidth 14 -draw 'circle 128,128 128,13' \
  -fill none -stroke "$green" -strokewidth 20 -draw 'path "M 94,118 L 94,90 A 34,34 0 0 1 162,90 L 162,118"' \
  -stroke none -fill "$green" -draw 'roundrectangle 66,112 190,210 16,16' \
  -fill white -draw 'circle 128,150 128,136' -draw 'rectangle 121,150 135,184'

# Unlock (menu hidden; a click shows it): filled green disc, white padlock with the shackle open.
draw version3/unlock.png -fill "$green" -draw 'circle 128,128 128,6' \
  -fill none -stroke white -strokewidth 20 -draw 'path "M 150,118 L 150,80 A 32,32 0 0 1 214,80 L 214,98"' \
  -stroke none -fill white -draw 'roundrectangle 52,112 176,212 16,16' \
  -fill "$green" -draw 'circle 114,152 114,138' -draw 'rectangle 107,152 121,186'

# The arrow of the selectors in the strip's menu, in the text colour of each background (black on
# the light one, white on the dark one); a disabled selector's is faded like its text (35 %), so
# that nothing on it looks as if it could still be clicked.
arrow() {  # arrow OUTPUT COLOUR
  convert -size 40x24 xc:none -fill "$2" -draw 'polygon 2,2 38,2 20,22' -resize 10x6 -strip "PNG32:$1"
}
arrow combo-arrow.png 'rgb(0,0,0)'
arrow combo-arrow-disabled.png 'rgba(0,0,0,0.35)'
arrow combo-arrow-white.png 'rgb(255,255,255)'
arrow combo-arrow-disabled-white.png 'rgba(255,255,255,0.35)'

# Close: grey disc with a white cross.
draw version2/misuse.png -fill "$grey" -draw 'circle 128,128 128,12' \
  -stroke white -strokewidth 22 -draw 'line 88,88 168,168' -draw 'line 168,88 88,168'

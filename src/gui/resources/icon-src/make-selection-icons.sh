#!/usr/bin/env bash
# Draws the PNG icons of selection translation and the floating launcher (our own artwork) with
# ImageMagick, in the manner of make-hub-icons.sh: drawn large and scaled down.
# usage: resources/icon-src/make-selection-icons.sh   (writes into resources/icon2/)
set -euo pipefail
cd "$(dirname "$0")/../icon2"

green='#00B977'
grey='#8C949E'
light='#C9CED6'
dark='#5F6670'  # icons on the launcher's translucent white
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

draw() {  # draw OUTPUT WIDTHxHEIGHT CANVAS DRAW-ARGS...   (CANVAS: the drawing size, e.g. 256x256)
  local out=$1 size=$2 canvas=$3; shift 3
  convert -size "$canvas" xc:none "$@" -resize "$size" -strip "PNG32:$out"
}

# The translate button beside a selection: a green rounded square with the glyph 译.
draw '划词logo3x.png' 90x90 256x256 -fill "$green" -draw 'roundrectangle 8,8 248,248 56,56' \
  -fill white -font "$font" -pointsize 170 -gravity center -annotate +0+6 '译'

# The popup's on/off switch (30 x 17 indicator): a pill with its knob right (on) or left (off).
draw '开.png' 30x17 240x136 -fill "$green" -draw 'roundrectangle 0,0 239,135 68,68' \
  -fill white -draw 'circle 172,68 172,16'
draw '关.png' 30x17 240x136 -fill "$light" -draw 'roundrectangle 0,0 239,135 68,68' \
  -fill white -draw 'circle 68,68 68,16'

# Launcher logo: a green disc with 岚 and the name beside it.
draw '浮窗logo3x.png' 300x120 750x300 -fill "$green" -draw 'circle 150,150 150,20' \
  -fill white -font "$font" -pointsize 170 -annotate +66+212 '岚' \
  -fill '#1F2D3D' -pointsize 112 -annotate +310+192 '岚音'

# Launcher screenshot translation: crop corners around an A, in green.
draw '截图翻译@2x.png' 64x64 256x256 -fill "$green" \
  -draw 'rectangle 54,20 74,202' -draw 'rectangle 54,182 236,202' \
  -draw 'rectangle 20,54 202,74' -draw 'rectangle 182,54 202,236' \
  -fill "$green" -font "$font" -pointsize 84 -gravity center -annotate +0+0 'A'

# Launcher menu button: a chevron up while closed (the menu opens above), down while open.
draw '菜单展开2x.png' 48x48 256x256 -fill none -stroke "$dark" -strokewidth 28 \
  -draw 'polyline 48,168 128,88 208,168'
draw '菜单收起2x.png' 48x48 256x256 -fill none -stroke "$green" -strokewidth 28 \
  -draw 'polyline 48,88 128,168 208,88'

# Menu entries. Selection translation: the 译 square, grey while off, green while on.
draw '划词翻译开关3x.png' 60x60 256x256 -fill "$dark" -draw 'roundrectangle 16,16 240,240 48,48' \
  -fill white -font "$font" -pointsize 150 -gravity center -annotate +0+6 '译'
draw '划词开启3x.png' 60x60 256x256 -fill "$green" -draw 'roundrectangle 16,16 240,240 48,48' \
  -fill white -font "$font" -pointsize 150 -gravity center -annotate +0+6 '译'
# Subtitles: a screen with two text lines.
draw '同传字幕3x.png' 60x60 256x256 -fill none -stroke "$dark" -strokewidth 18 \
  -draw 'roundrectangle 20,40 236,216 30,30' -stroke none -fill "$dark" \
  -draw 'roundrectangle 60,128 196,148 10,10' -draw 'roundrectangle 84,168 172,188 10,10'
# Close the launcher: a grey ring with a cross.
draw '关闭浮窗3x.png' 60x60 256x256 -fill none -stroke "$dark" -strokewidth 18 -draw 'circle 128,128 128,22' \
  -draw 'line 90,90 166,166' -draw 'line 166,90 90,166'

# Read aloud: a speaker with sound waves, grey while idle and green while it plays.
speaker() {  # speaker OUTPUT COLOUR
  draw "$1" 44x44 256x256 -fill "$2" -draw 'polygon 28,96 76,96 136,40 136,216 76,160 28,160' \
    -fill none -stroke "$2" -strokewidth 18 -draw 'arc 120,84 192,172 -60,60' -draw 'arc 110,44 240,212 -60,60'
}
speaker pron.png "$grey"
speaker pron-active.png "$green"

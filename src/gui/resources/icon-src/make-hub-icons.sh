#!/usr/bin/env bash
# Draws the hub window's PNG icons (our own artwork) with ImageMagick, in the same manner as
# make-icons.sh: drawn at 256 x 256 and scaled down, which gives clean anti-aliased edges.
# Navigation icons come in a grey (normal) and a green (current page) variant.
# usage: resources/icon-src/make-hub-icons.sh   (writes into resources/icon/ and resources/icon2/)
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p icon/version3 icon2

green='#00B977'
grey='#8C949E'
light='#C9CED6'
wechat='#07C160'
qq='#12B7F5'
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

draw() {  # draw OUTPUT SIZE DRAW-ARGS...
  local out=$1 size=$2; shift 2
  convert -size 256x256 xc:none "$@" -resize "${size}x${size}" -strip "PNG32:$out"
}

# ImageMagick 6 strokes open polylines with a stray closing wedge and ignores round caps, so a
# thick open line is drawn as butt-ended segments with a disc on every vertex. Each call adds
# to `acc`, which the caller passes on to `draw` and then empties.
acc=()
lines() {  # lines COLOUR WIDTH X1,Y1 X2,Y2 ...
  local colour=$1 width=$2; shift 2
  local r=$((width / 2)) prev="" p x y
  acc+=(-fill none -stroke "$colour" -strokewidth "$width")
  for p in "$@"; do
    [ -n "$prev" ] && acc+=(-draw "line $prev $p")
    prev=$p
  done
  acc+=(-stroke none -fill "$colour")
  for p in "$@"; do
    x=${p%,*}; y=${p#*,}
    acc+=(-draw "circle $x,$y $((x + r)),$y")
  done
}

# The same outline drawing in both navigation colours.
pair() {  # pair GREY-OUTPUT GREEN-OUTPUT FUNCTION
  "$3" "$1" "$grey"
  "$3" "$2" "$green"
}

user_head() {  # a disc with a white head and shoulders
  draw "$1" 112 -fill "$2" -draw 'circle 128,128 128,8' \
    -fill white -draw 'circle 128,104 128,60' \
    -draw 'path "M 52,214 C 60,160 94,144 128,144 C 162,144 196,160 204,214 C 184,236 156,248 128,248 C 100,248 72,236 52,214 Z"'
}

microphone() {  # interpretation: a microphone in a speech bubble
  acc=(); lines "$2" 16 84,196 64,240 132,196
  draw "$1" 60 -fill none -stroke "$2" -strokewidth 16 \
    -draw 'roundrectangle 20,28 236,196 40,40' \
    "${acc[@]}" -stroke none -fill "$2" -draw 'roundrectangle 106,56 150,132 22,22' \
    -fill none -stroke "$2" -strokewidth 12 -draw 'path "M 86,110 C 86,160 170,160 170,110"' \
    -draw 'line 128,148 128,170'
}

crop() {  # screenshot translation: crop corners around a glyph
  acc=(); lines "$2" 18 64,20 64,192 236,192; lines "$2" 18 20,64 192,64 192,236
  draw "$1" 60 "${acc[@]}" \
    -stroke none -fill "$2" -font "$font" -pointsize 84 -gravity center -annotate +0+0 'A'
}

text_glyph() {  # text translation: the glyph 文 in a rounded frame
  draw "$1" 60 -fill none -stroke "$2" -strokewidth 16 -draw 'roundrectangle 16,16 240,240 44,44' \
    -stroke none -fill "$2" -font "$font" -pointsize 150 -gravity center -annotate +0+4 '文'
}

gear() {  # settings: a gear with a hole
  convert -size 256x256 xc:none -fill "$2" -draw 'circle 128,128 128,44' \
    -stroke "$2" -strokewidth 40 \
    -draw 'line 128,12 128,244' -draw 'line 12,128 244,128' \
    -draw 'line 46,46 210,210' -draw 'line 210,46 46,210' \
    \( -size 256x256 xc:none -fill black -draw 'circle 128,128 128,92' \) -compose DstOut -composite \
    -resize 64x64 -strip "PNG32:$1"
}

info() {  # instructions: an "i" in a ring
  draw "$1" 64 -fill none -stroke "$2" -strokewidth 18 -draw 'circle 128,128 128,18' \
    -stroke none -fill "$2" -draw 'circle 128,74 128,56' -draw 'roundrectangle 112,104 144,196 12,12'
}

pair icon/version3/user_head_gray.png icon/version3/user_head_green.png user_head
# The grey head is lighter than the text grey, so the logged-out state reads as empty.
draw icon/version3/user_head_gray.png 112 -fill "$light" -draw 'circle 128,128 128,8' \
  -fill white -draw 'circle 128,104 128,60' \
  -draw 'path "M 52,214 C 60,160 94,144 128,144 C 162,144 196,160 204,214 C 184,236 156,248 128,248 C 100,248 72,236 52,214 Z"'
pair 'icon2/同传灰@2x.png' 'icon2/同传绿@2x.png' microphone
pair 'icon2/截图翻译灰@2x.png' 'icon2/截图翻译绿@2x.png' crop
pair 'icon2/文字翻译灰@2x.png' 'icon2/文字翻译绿@2x.png' text_glyph
pair icon/version3/setting_gray.png icon/version3/setting_green.png gear
pair icon/version3/instruction_gray.png icon/version3/instruction_green.png info

# Floating launcher on and off: a round bubble, crossed out while it is shown.
draw 'icon2/显示浮窗@2x.png' 60 -fill none -stroke "$green" -strokewidth 18 -draw 'circle 128,128 128,22' \
  -stroke none -fill "$green" -draw 'circle 128,128 128,76'
draw 'icon2/关闭浮窗2x.png' 60 -fill none -stroke "$grey" -strokewidth 18 -draw 'circle 128,128 128,22' \
  -stroke none -fill "$grey" -draw 'circle 128,128 128,76' \
  -stroke white -strokewidth 20 -draw 'line 96,96 160,160' -draw 'line 160,96 96,160'

# Third-party logins: a green disc with two speech bubbles, a blue disc with a round penguin.
draw icon/wechat.png 96 -fill "$wechat" -draw 'circle 128,128 128,6' \
  -fill white -draw 'ellipse 104,110 60,48 0,360' -draw 'polygon 70,140 60,172 96,152' \
  -stroke "$wechat" -strokewidth 8 -draw 'ellipse 160,152 50,40 0,360' \
  -stroke none -draw 'polygon 186,176 200,200 170,186' \
  -fill "$wechat" -draw 'circle 84,100 84,90' -draw 'circle 124,100 124,90' \
  -draw 'circle 144,146 144,138' -draw 'circle 176,146 176,138'
draw icon/qq.png 96 -fill "$qq" -draw 'circle 128,128 128,6' \
  -fill white -draw 'ellipse 128,140 56,76 0,360' \
  -fill '#1F2D3D' -draw 'ellipse 128,104 40,38 0,360' \
  -fill white -draw 'ellipse 128,150 38,52 0,360' \
  -draw 'circle 112,100 112,90' -draw 'circle 144,100 144,90' \
  -fill '#1F2D3D' -draw 'circle 114,102 114,96' -draw 'circle 142,102 142,96' \
  -fill '#FFB300' -draw 'ellipse 128,122 20,9 0,360' \
  -fill '#F0513C' -draw 'roundrectangle 80,128 176,142 7,7'

# Check box images: a green tick box (checked) and an empty grey box.
acc=(); lines white 30 62,132 108,178 196,86
draw 'icon2/勾选@2x.png' 36 -fill "$green" -draw 'roundrectangle 16,16 240,240 40,40' "${acc[@]}"
draw 'icon2/未勾选@2x.png' 36 -fill white -stroke "$light" -strokewidth 16 -draw 'roundrectangle 16,16 240,240 40,40'
cp 'icon2/勾选@2x.png' 'icon2/完成3x.png'
cp 'icon2/未勾选@2x.png' 'icon2/划词3x.png'

# Screenshot page buttons (green on white).
acc=(); lines "$green" 22 64,16 64,192 240,192; lines "$green" 22 16,64 192,64 192,240
draw 'icon2/截图@3x.png' 54 "${acc[@]}"
acc=(); lines "$green" 22 24,164 24,232 232,232 232,164; lines "$green" 22 128,36 128,176
lines "$green" 22 72,88 128,32 184,88
draw 'icon2/上传@3x.png' 54 "${acc[@]}"
draw 'icon2/隐藏看看@2x.png' 40 -fill none -stroke "$green" -strokewidth 20 \
  -draw 'path "M 16,128 C 60,52 196,52 240,128 C 196,204 60,204 16,128 Z"' \
  -stroke none -fill "$green" -draw 'circle 128,128 128,88'
acc=(); lines "$green" 22 24,164 24,232 232,232 232,164; lines "$green" 22 128,24 128,168
lines "$green" 22 72,116 128,172 184,116
draw 'icon2/保存@2x.png' 40 "${acc[@]}"
draw 'icon2/编辑原文@2x.png' 40 -fill none -stroke "$green" -strokewidth 20 \
  -draw 'path "M 176,28 L 228,80 L 92,216 L 32,228 L 44,168 Z"' -draw 'line 148,56 200,108'
acc=(); lines "$green" 20 176,52 176,20 20,20 20,176 52,176
draw 'icon2/复制-添加句子到生词本@3x.png' 54 -fill none -stroke "$green" -strokewidth 20 \
  -draw 'roundrectangle 80,80 236,236 18,18' "${acc[@]}"
acc=(); lines "$green" 20 120,24 24,24 24,232 232,232 232,136; lines "$green" 20 112,144 224,32
lines "$green" 20 144,32 224,32 224,112
draw 'icon2/导出@3x.png' 54 "${acc[@]}"

# Text page: the clear button of the input pill.
draw icon/version3/取消2x.png 40 -fill "$light" -draw 'circle 128,128 128,24' \
  -stroke white -strokewidth 22 -draw 'line 92,92 164,164' -draw 'line 164,92 92,164'

# Drop-down arrow of the green combo boxes.
acc=(); lines "$green" 30 56,92 128,164 200,92
draw 'icon2/下拉@2x.png' 20 "${acc[@]}"

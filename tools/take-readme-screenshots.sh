#!/usr/bin/env bash
# Takes the pictures of the README's "first card in five minutes" walk-through
# (docs/first-card-*.png) from the real program under Xvfb, doing each step as a user does:
# leave the design wizard for a blank design, pick the layout, add and format a text, add a
# second text and a logo, look at the print preview, open the print dialog, save. The
# program starts with an empty home.
#   BUILD=build/asan tools/take-readme-screenshots.sh      (default build/default)
# Needs xvfb, xdotool and ImageMagick (import, convert). Look at the pictures afterwards:
# the clicks go to screen positions of a 1000 x 640 screen.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD=${BUILD:-build/default}
source tools/screenshot-home.sh
screenshot_home 1000 640
work=$home
export HOME=$work/home XDG_RUNTIME_DIR=$work/run ASAN_OPTIONS=detect_leaks=0 LANG=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The logo the walk-through puts on the card.
convert -size 240x240 xc:none -fill '#1f3a93' -draw "circle 120,120 120,8" -fill white \
    -font DejaVu-Serif-Bold -pointsize 100 -gravity center -annotate 0 "AQ" "$work/logo.png"
export WORK=$work

xvfb-run -a -s "-screen 0 1000x640x24" bash -c '
set -eu
out=docs
"$BUILD/ostravel" & pid=$!
trap "kill $pid 2>/dev/null || true" EXIT
# A window by its title (the program name follows it), once it is there.
window() {
    for _ in $(seq 80); do
        id=$(xdotool search --onlyvisible --name "^$1( |$)" 2>/dev/null | tail -1)
        [ -n "$id" ] && { sleep 1; echo "$id"; return 0; }
        sleep 0.25
    done
    echo "no window \"$1\"" >&2
    return 1
}
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep "${3:-0.6}"; }
drag() {
    xdotool mousemove "$1" "$2"; sleep 0.3; xdotool mousedown 1; sleep 0.3
    xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)); sleep 0.3
    xdotool mousemove "$3" "$4"; sleep 0.3; xdotool mouseup 1; sleep 1.5
}
# Types a value into the field at (x, y) and leaves it.
field() { click "$1" "$2" 0.2; xdotool key ctrl+a; xdotool type --delay 20 "$3"; xdotool key Tab; sleep 0.5; }
# Picks an entry of the drop-down list at (x, y) by typing its first letters into the open list.
choose() { click "$1" "$2" 0.8; xdotool type --delay 60 "$3"; sleep 0.3; xdotool key Return; sleep 0.8; }
# Size and position on the General page of the property editor (fields at x).
place() {
    click "$1" 121 0.8
    field "$2" 183 "$3"; field "$2" 211 "$4"; field "$2" 239 "$5"; field "$2" 267 "$6"
}

# 1. The program starts with the design wizard; its second choice shows the layouts dialog
#    for a blank design.
wizard=$(window "Design Wizard")
xdotool windowfocus --sync "$wizard"; xdotool key Down; sleep 0.3; xdotool key alt+n
layouts=$(window Layouts)
import -window "$layouts" "$out/first-card-1-layout.png"
xdotool windowfocus --sync "$layouts"; xdotool key Return; sleep 3

# 2. A text: the text tool, a frame on the card, the words in the property editor.
click 16 103 0.5
drag 100 110 300 140
click 670 230 0.3
xdotool key ctrl+a; xdotool type --delay 30 "Ada Quill"; sleep 0.5
place 548 770 30 25 220 35
click 609 121 1
import -window root "$out/first-card-2-text.png"

# 3. Its look on the Text Properties page.
click 690 121 1
choose 620 154 "EB Garamond"
field 860 154 18
click 531 241 0.5
choose 800 183 "Navy"
import -window root "$out/first-card-3-format.png"

# A second text for the company, e-mail and phone, in the same font.
click 16 103 0.5
drag 100 200 220 260
click 670 230 0.3
xdotool key ctrl+a
xdotool type --delay 20 "Quill and Company"; xdotool key Return
xdotool type --delay 20 "ada@quill.example"; xdotool key Return
xdotool type --delay 20 "+44 20 7946 0321"; sleep 0.5
click 690 121 1
field 860 154 10
click 531 241 0.5
place 548 770 30 135 180 55

# 4. A picture: the picture tool, a frame, the logo loaded in the Pick Graphic dialog.
click 16 129 0.5
drag 300 180 370 260
pick=$(window "Pick Graphic")
xdotool windowfocus --sync "$pick"; xdotool key alt+l
load=$(window Load)
xdotool windowfocus --sync "$load"; xdotool type --delay 20 "$WORK/logo.png"; xdotool key Return; sleep 2
import -window root "$out/first-card-4-picture.png"
eval "$(xdotool getwindowgeometry --shell "$pick")"
click $((X + 83)) $((Y + 197)) 2   # OK
place 645 820 225 95 90 90

# 5. The print preview: its print options first, then the sheet.
click 136 35 1
options=$(window Print)
xdotool windowfocus --sync "$options"; xdotool key Return
preview=$(window "Untitled 1")
sleep 2
import -window "$preview" "$out/first-card-5-preview.png"
xdotool windowfocus --sync "$preview"; xdotool key alt+c; sleep 1.5
main=$(xdotool search --onlyvisible --name "^Ostravel - " | head -1)

# 6. Printing: the print options; then the design is saved.
click 110 35 1
print=$(window Print)
import -window "$print" "$out/first-card-6-print.png"
xdotool windowfocus --sync "$print"; xdotool key Escape; sleep 1
xdotool windowfocus --sync "$main"; sleep 0.5; xdotool key F2
save=$(window "Save As")
xdotool windowfocus --sync "$save"; xdotool type --delay 20 "$WORK/first-card.bcp"; xdotool key Return; sleep 2
'
test -s "$work/first-card.bcp" && echo "saved a design of $(stat -c %s "$work/first-card.bcp") bytes"
ls -l docs/first-card-*.png

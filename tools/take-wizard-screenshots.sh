#!/usr/bin/env bash
# Takes the pictures of the design wizard's pages (docs/wizard-*.png) from the real program
# under Xvfb, going through the wizard as a user does: the program starts with an empty
# home and shows the wizard; the Business Cards category and a template are chosen, a
# background is picked from the list, the card's details come from a record of the
# personal database (imported first with `ostravel contacts import`), and Finish makes the
# design (docs/wizard-6-design.png).
#   BUILD=build/asan tools/take-wizard-screenshots.sh      (default build/default)
# Needs xvfb, xdotool and ImageMagick's import. Look at the pictures afterwards: the clicks
# into the lists go to positions inside the wizard's window.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD=${BUILD:-build/default}
source tools/screenshot-home.sh
screenshot_home 1000 640
work=$home
export HOME=$work/home XDG_RUNTIME_DIR=$work/run ASAN_OPTIONS=detect_leaks=0 LANG=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The record the Pick button takes: first and last name, company, title, address, return
# address, phone, fax, e-mail (quoted, as blanks separate items too; "|" starts a new line).
printf '%s\n' '"Alex","Morgan","Northwind Studio","Creative Director","120 Harbour Street|Portland, ME 04101","","(207) 555-0142","(207) 555-0143","alex@northwind.example","www.northwind.example","","",""' \
    > "$work/contacts.csv"
QT_QPA_PLATFORM=offscreen "$BUILD/ostravel" contacts import "$work/contacts.csv"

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
keys() { xdotool windowfocus --sync "$wizard" 2>/dev/null || true; for k in "$@"; do xdotool key "$k"; sleep 0.4; done; sleep 0.8; }
# A click at (x, y) inside the wizard.
click() {
    eval "$(xdotool getwindowgeometry --shell "$wizard")"
    xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.3; xdotool click 1; sleep 0.8
}
shot() { sleep 0.5; import -window "$wizard" "$out/$1"; }

# 1. The program starts with the wizard.
wizard=$(window "Design Wizard")
shot wizard-1-choose.png

# 2. A template of the Business Cards category.
keys alt+n alt+c
xdotool type --delay 80 "Bus"; sleep 0.8
click 150 200
xdotool type --delay 80 "Teal"; sleep 1
shot wizard-2-template.png

# 3. A background from the list.
keys alt+n
click 150 200
xdotool type --delay 80 "Teal"; sleep 1
shot wizard-3-background.png

# 4. The card'"'"'s details, picked from the personal database.
keys alt+n alt+p
pdb=$(window "Personal Database")
xdotool windowfocus --sync "$pdb"; xdotool key alt+o; sleep 1.5
shot wizard-4-details.png

# 5. The last page, then Finish makes the design.
keys alt+n
shot wizard-5-finish.png
keys alt+f
sleep 2
import -window root "$out/wizard-6-design.png"
'
ls -l docs/wizard-*.png

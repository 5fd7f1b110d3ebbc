#!/usr/bin/env bash
# Takes the pictures of the manual (resources/help/images/) from the real program under
# Xvfb, with docs/showcase.bcp open: the main window, the dialogs a page describes, and the
# help window itself. Each dialog is opened with its menu keys and captured on its own. The
# order wizard's pictures are copied from docs/ (tools/take-order-screenshots.sh).
#   BUILD=build/asan tools/take-help-screenshots.sh      (default build/default)
# Needs xvfb, xdotool and ImageMagick's import. Check the pictures after taking them.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD=${BUILD:-build/default}
out=resources/help/images
mkdir -p "$out"
source tools/screenshot-home.sh
screenshot_home 1000 640
export ASAN_OPTIONS=detect_leaks=0

xvfb-run -a -s "-screen 0 1000x640x24" bash -c '
set -u
out='"$out"'
"$BUILD/ostravel" docs/showcase.bcp & pid=$!
# A window by its title (the desktop may add the program name after it), once it is there.
window() {
    for _ in $(seq 60); do
        id=$(xdotool search --onlyvisible --name "^$1( |$)" 2>/dev/null | tail -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.25
    done
    echo "no window \"$1\"" >&2
    return 1
}
main=$(window Ostravel | head -1)
sleep 3
# Opens a dialog with keys typed into the main window, captures it, closes it with Escape.
shot() {
    local title=$1 file=$2; shift 2
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    sleep 0.5
    for k in "$@"; do xdotool key "$k"; sleep 0.3; done
    local id
    id=$(window "$title") || return 0
    sleep 1.5
    import -window "$id" "$out/$file"
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key Escape
    sleep 1
}
import -window root "$out/main-window.png"
shot "Print" print-dialog.png ctrl+p
shot "Layouts" layouts-dialog.png alt+f w
shot "Options" options-dialog.png alt+v p
shot "Pick Graphic" pick-graphic.png alt+e b
shot "Margins" margins-dialog.png ctrl+m
shot "Ostravel Help" help-window.png F1
kill $pid
'
# The order wizard's pages come from tools/take-order-screenshots.sh, which needs the demo shop.
for page in products billing shipping summary; do
    cp "docs/order-$page.png" "$out/order-$page.png"
done
cp docs/personal-database.png "$out/personal-database.png"   # tools/take-pdb-screenshot.sh
cp docs/qr-card.png "$out/qr-card.png"                       # tools/take-qr-screenshots.sh
cp docs/printer-alignment.png "$out/printer-alignment.png"
# The design wizard's pages come from tools/take-wizard-screenshots.sh.
cp docs/wizard-2-template.png "$out/wizard-template.png"
cp docs/wizard-4-details.png "$out/wizard-details.png"
# The first card's steps come from tools/take-readme-screenshots.sh.
cp docs/first-card-3-format.png "$out/first-card-format.png"
cp docs/first-card-5-preview.png "$out/print-preview.png"
ls -l "$out"

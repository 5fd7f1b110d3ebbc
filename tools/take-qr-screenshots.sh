#!/usr/bin/env bash
# Takes docs/qr-card.png (a card with a QR code holding the owner's contact card, selected,
# with its bar-code properties: type "QR Code" and the error correction) and
# docs/printer-alignment.png (File > Printer Alignment) from the real program under Xvfb.
# docs/qr-card.bcp is written by make_qr_card (built with the tests).
#   tools/take-qr-screenshots.sh [BUILD]      (default: build/default)
# OSTRAVEL_START_WAIT and OSTRAVEL_DIALOG_WAIT (seconds) give a slow (sanitizer) build more
# time. Needs xvfb, xdotool and ImageMagick's import. Look at the pictures after taking them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
program=$(realpath "$build/ostravel")
QT_QPA_PLATFORM=offscreen "$build/tests/make_qr_card" docs/qr-card.bcp >/dev/null
source tools/screenshot-home.sh
screenshot_home 1280 720
export ASAN_OPTIONS=detect_leaks=0
general_options 0
cat >> "$settings" <<'REG'
[Software\Dravmont\Pelloran\Ostravel\PrinterAlignment]
"(PDF file)"="10,-5"
REG
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
set -u
"$0" docs/qr-card.bcp & pid=$!
sleep ${OSTRAVEL_START_WAIT:-8}
# Zoom 150 %, then select the QR code and show its Text Properties page (the positions are
# those of this window size and card).
xdotool mousemove 452 35 click --repeat 3 1; sleep 0.5
xdotool key ctrl+a; xdotool type 150; xdotool key Return; sleep 2
xdotool mousemove 482 225 click 1; sleep 2
xdotool mousemove 969 121 click 1; sleep 2
xdotool mousemove 700 500; sleep 1
import -window root docs/qr-card.png
xdotool key alt+f; sleep 1; xdotool key l; sleep ${OSTRAVEL_DIALOG_WAIT:-4}
win=$(xdotool search --onlyvisible --name "^Printer Alignment" | tail -1)
import -window "$win" docs/printer-alignment.png
xdotool key Escape; sleep 1
kill $pid' "$program"

#!/usr/bin/env bash
# Takes the screenshots in docs/ with the program built by ./run.sh, under Xvfb:
#   docs/main-window.png      the main window with docs/showcase.bcp open
#   docs/text-properties.png  the same design with a text selected and the property
#                             editor on its Text Properties page
# Needs xvfb, xdotool and ImageMagick's import. OSTRAVEL_BIN names another build of the
# program (for example build/asan/ostravel).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/screenshot-home.sh
# A window that fills the virtual screen.
screenshot_home 1000 640
export OSTRAVEL_BIN="${OSTRAVEL_BIN:-build/default/ostravel}" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
xvfb-run -a -s "-screen 0 1000x640x24" bash -c '
"$OSTRAVEL_BIN" docs/showcase.bcp & pid=$!
sleep 5
import -window root docs/main-window.png
xdotool mousemove 330 128 click 1; sleep 1
xdotool mousemove 719 121 click 1; sleep 1
xdotool mousemove 5 630; sleep 1
import -window root docs/text-properties.png
kill $pid'

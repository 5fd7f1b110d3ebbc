#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the result as a desktop would see it:
#   - the desktop entry and the software-centre description pass their validators;
#   - the icons are there in every size;
#   - the shared-mime-info package names a design by its header bytes, with and without
#     its .bcp name, through xdg-mime;
#   - the installed program, run from the prefix with an empty home, finds its shipped
#     layouts and templates there (never in the source tree), makes a design from a
#     template and prints it to PDF;
#   - the program started as a desktop program leaves the file types to a system-wide
#     registration and registers them for the user where there is none.
# Usage: check-install.sh BUILD_DIR [CMAKE]
set -uo pipefail

build=${1:?usage: check-install.sh BUILD_DIR [CMAKE]}
cmake_cmd=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
checks=0

pass() { checks=$((checks + 1)); echo "ok: $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "FAIL: $*"; }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/install-deps.sh installs it)"; exit 1; }; }
for tool in desktop-file-validate appstreamcli update-mime-database xdg-mime gio pdftotext; do need "$tool"; done

if ! "$cmake_cmd" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

# ---- desktop entry, software-centre description, icons
desktop=$(ls "$prefix"/share/applications/*.desktop 2>/dev/null)
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null)
check "one desktop entry" test "$(echo "$desktop" | wc -w)" -eq 1
check "desktop-file-validate" desktop-file-validate "$desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
app_id=$(basename "$desktop" .desktop)
check "the description launches the desktop entry" grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "scalable icon" grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/ostravel.svg"
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/ostravel.png
    check "${size}px icon" grep -q "PNG image data, $size x $size" <(file "$png")
done
for f in bin/ostravel share/ostravel/A4.LYT "share/ostravel/US Letter.LYT" share/ostravel/License.RTF \
         share/ostravel/Readme.RTF share/ostravel/help/index.html share/doc/ostravel/LICENSE; do
    check "installed $f" test -s "$prefix/$f"
done
check "templates installed" test -n "$(find "$prefix/share/ostravel/Template/Standard" -name '*.cct' | head -1)"
check "backgrounds installed" test -n "$(find "$prefix/share/ostravel/Background" -type f | head -1)"

# ---- file types
check "update-mime-database" update-mime-database "$prefix/share/mime" >/dev/null 2>&1
listing_before=$(cd "$prefix" && find . | sort)
mkdir -p "$work/xdg-home" "$work/files"
filetype() {
    XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$work/xdg-home" XDG_DATA_DIRS="$prefix/share:/usr/share" \
        xdg-mime query filetype "$1" 2>/dev/null
}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
design_sample=$source_dir/docs/showcase.bcp
cp "$design_sample" "$work/files/card.bcp"
cp "$design_sample" "$work/files/card-without-extension"
cp "$design_sample" "$work/files/card.dat"
head -c 600 /dev/zero > "$work/files/zeros-without-extension"
check "a .bcp is a design" test "$(filetype "$work/files/card.bcp")" = application/x-ostravel-design
check "the header names a design without .bcp" test "$(filetype "$work/files/card-without-extension")" = application/x-ostravel-design
check "the header names a design behind another extension" test "$(filetype "$work/files/card.dat")" = application/x-ostravel-design
check "other bytes are no design" test "$(filetype "$work/files/zeros-without-extension")" != application/x-ostravel-design
template=$(find "$prefix/share/ostravel/Template/Standard" -name '*.cct' | head -1)
cp "$template" "$work/files/template.cct"
check "a .cct is a template" test "$(filetype "$work/files/template.cct")" = application/x-ostravel-template

# ---- the installed program with an empty home
home=$work/home
mkdir -p "$home" "$work/run"
run() {
    (cd "$work/run" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        "$prefix/bin/ostravel" "$@")
}
run layouts >"$work/layouts.txt" 2>"$work/layouts.err"
check "ostravel layouts" test $? -eq 0
check "shipped layouts listed" grep -q $'\tshipped: US Letter\t' "$work/layouts.txt"
check "shipped A4 layouts listed" grep -q $'\tshipped: A4\t' "$work/layouts.txt"
run templates --json >"$work/templates.json" 2>"$work/templates.err"
check "ostravel templates" test $? -eq 0
count_and_folder=$(python3 - "$work/templates.json" "$prefix/share/ostravel/" <<'PY'
import json, sys
templates = json.load(open(sys.argv[1]))["templates"]
outside = [t["file"] for t in templates if not t["file"].startswith(sys.argv[2])]
print(len(templates), len(outside))
PY
)
read -r template_count outside_count <<<"$count_and_folder"
check "templates listed ($template_count)" test "${template_count:-0}" -ge 30
check "every template comes from the prefix" test "${outside_count:-1}" -eq 0
first_template=$(python3 -c 'import json,sys; t=[t for t in json.load(open(sys.argv[1]))["templates"] if t["kind"]==4][0]; print(t["category"]+"/"+t["name"])' "$work/templates.json")
run new card.bcp --template "$first_template" --set NAME="Ada Quill" --set COMPANY="Quill and Company" 2>"$work/new.err"
check "ostravel new from an installed template" test -s "$work/run/card.bcp"
run print card.bcp --pdf card.pdf 2>"$work/print.err"
check "ostravel print" test "$(head -c 4 "$work/run/card.pdf" 2>/dev/null)" = "%PDF"
check "the printed sheet carries the card's text" grep -q "Quill and Company" <(pdftotext "$work/run/card.pdf" - 2>/dev/null)
check "nothing written into the installed tree" test "$(cd "$prefix" && find . | sort)" = "$listing_before"

# ---- the desktop program's own registration gives way to the system-wide one
# The program is stopped once it has registered (or after a start long enough to have done so).
gui() {
    local data_dirs=$1 data_home=$2 until=${3:-}
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
        OSTRAVEL_NO_SPLASH=1 XDG_DATA_DIRS="$data_dirs" XDG_DATA_HOME="$data_home" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        "$prefix/bin/ostravel" >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 100); do
        [ -n "$until" ] && [ -e "$until" ] && break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}
gui "$work/no-system" "$work/user-alone" "$work/user-alone/mime/packages/ostravel.xml"
check "a per-user entry without a system-wide one" test -e "$work/user-alone/applications/$app_id.desktop"
check "per-user file types without system-wide ones" test -e "$work/user-alone/mime/packages/ostravel.xml"
# An earlier per-user registration, then the system-wide install: the per-user files go.
cp -r "$work/user-alone" "$work/user-with-system"
gui "$prefix/share" "$work/user-with-system" "$work/never"
check "no per-user entry beside the system-wide one" test ! -e "$work/user-with-system/applications/$app_id.desktop"
check "no per-user file types beside the system-wide ones" test ! -e "$work/user-with-system/mime/packages/ostravel.xml"
check "no per-user icon beside the system-wide one" test ! -e "$work/user-with-system/icons/hicolor/scalable/apps/ostravel.svg"
check "the per-user entry passes desktop-file-validate" desktop-file-validate "$work/user-alone/applications/$app_id.desktop"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Builds the Debian package from a build folder and installs it into a fresh Debian 12
# (bookworm) system made with debootstrap, then runs the installed program there: the
# package's declared dependencies are all that system gets (no recommended packages).
#   tools/check-deb-in-chroot.sh [BUILD_DIR]     (default build/asan; needs root, debootstrap
#                                                 and the Debian mirror)
# The chroot is kept in BUILD_DIR/chroot-bookworm for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
root=$build/chroot-bookworm
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/ostravel_*.deb | head -1)
if [ ! -x "$root/bin/bash" ]; then
    mkdir -p "$root"
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/ostravel.deb"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" /bin/bash -euc '
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends /tmp/ostravel.deb >/dev/null
export HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime
rm -rf "$HOME" "$XDG_RUNTIME_DIR"; mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
cd "$HOME"
ostravel layouts | grep -c "shipped:" | sed "s/^/shipped layouts: /"
ostravel templates | wc -l | sed "s/^/templates: /"
template=$(ostravel templates | grep "^Business Cards/" | head -1 | sed "s/  (.*//")
ostravel new card.bcp --template "$template" --set NAME="Ada Quill" --set COMPANY="Quill Company"
ostravel print card.bcp --pdf card.pdf
test "$(head -c 4 card.pdf)" = "%PDF" && echo "printed: card.pdf"
for t in design template bco bcd; do test -f /usr/share/mime/application/x-ostravel-$t.xml; done
echo "file types registered"
# The desktop program starts (offscreen) and leaves the file types to the package.
QT_QPA_PLATFORM=offscreen OSTRAVEL_NO_SPLASH=1 ostravel card.bcp & pid=$!
sleep 8
kill -0 $pid && echo "desktop program running"
kill $pid; wait $pid || true
test -z "$(find "$HOME/.local/share" -name "*ostravel*" 2>/dev/null)" && echo "no per-user registration beside the package"
'

#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder and checks it:
# the files a desktop reads (desktop-file-validate, appstreamcli), "cmake --install"
# writing only under its prefix, lintian (errors fail). As root it then installs the
# package, starts the installed program without a display to its login window with a
# fresh home and a shop folder in a temporary folder, checks the shop folder got its
# password store and the installed files were not written, removes the package and
# checks nothing of it is left. Not as root, only the install steps are skipped.
#
# Usage: packaging/check-package.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

cmake --build "$build" --target cucivo cucivo_package_files >/dev/null

# Everything under the prefix, and the desktop's files valid.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
outside=$(grep -v "^$work/prefix/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "cmake --install wrote outside its prefix: $outside"
DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr >/dev/null
outside=$(grep -v "^/usr/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "cmake --install with DESTDIR names files outside /usr: $outside"
[ -z "$(find "$work/destdir" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "DESTDIR holds more than usr/"
desktop-file-validate "$work/destdir/usr/share/applications/cucivo.desktop"
appstreamcli validate --no-net "$work/destdir/usr/share/metainfo/it.cucivo.Cucivo.metainfo.xml"

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$build"/package/cucivo_*.deb)
echo "Package: $deb, $(du -k "$deb" | cut -f1) KiB"
dpkg-deb -I "$deb" | sed -n 's/^ \(Depends\|Recommends\|Installed-Size\):/  \1:/p'
# Warnings are printed and kept (README, "The package"); errors fail.
lintian --fail-on error "$deb" | sed 's/^/  lintian: /'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian found errors"

if [ "$(id -u)" -ne 0 ]; then
  echo "Not root: the package is built and checked but not installed, started or removed here."
  exit 0
fi
if dpkg-query -W -f='${Status}' cucivo 2>/dev/null | grep -q "ok installed"; then
  apt-get purge -y -qq cucivo >/dev/null
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" \
  || { cat "$work/apt.log"; fail "the package does not install"; }
dpkg -L cucivo | sort >"$work/files"
snapshot() {
  while read -r f; do [ -e "$f" ] && [ ! -d "$f" ] && stat -c '%n %s %Y' "$f"; done <"$work/files" || true
  find /usr/share/cucivo /usr/bin -newer "$work/files" -print 2>/dev/null | grep -i cucivo || true
}
snapshot >"$work/before"
home="$work/home"
shop="$work/shop/Bottega"
mkdir -p "$home"
HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen \
  CUCIVO_LOGIN_SCREENSHOT="$work/login.png" timeout 120 cucivo --shop-folder "$shop" >"$work/run.log" 2>&1 \
  || { cat "$work/run.log"; fail "the installed program did not reach its login window"; }
[ -s "$work/login.png" ] || fail "no picture of the login window"
grep -q '^Valore=\$argon2id\$' "$shop/unins000.dll" || fail "the shop folder got no password store"
grep -q "Cartella=$shop" "$home/.config/Cucivo/Cucivo.ini" || fail "the shop folder was not remembered"
snapshot >"$work/after"
diff "$work/before" "$work/after" >/dev/null || { diff "$work/before" "$work/after"; fail "the installed files were written"; }
echo "Installed program started to its login window; shop folder $shop holds: $(ls "$shop" | tr '\n' ' ')"
apt-get purge -y -qq cucivo >/dev/null
left=$(while read -r f; do [ -e "$f" ] && [ ! -d "$f" ] && echo "$f"; done <"$work/files"; \
       for d in /usr/share/cucivo /usr/share/doc/cucivo; do [ -e "$d" ] && echo "$d"; done; true)
[ -z "$left" ] || fail "left after purge: $left"
! dpkg-query -W cucivo >/dev/null 2>&1 || dpkg-query -W -f='${Status}' cucivo | grep -q "not-installed" \
  || fail "dpkg still knows cucivo"
echo "Package installed, started and purged: nothing of it is left."

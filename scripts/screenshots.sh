#!/usr/bin/env bash
# Pictures of the program's screens as a shop sees them: Italian regional settings, a
# real window manager (openbox) on a private virtual display, and a generated archive
# of 100,000 clients and 100,000 appointments. Each picture includes whatever frame the
# window manager drew; the tool prints that frame's size for every window, so windows
# that must have no title-bar buttons show "0, 0, 0, 0" (no frame of the manager's).
#
#   scripts/screenshots.sh [--no-install] [--clients N] [--appointments N]
# Pictures go to build/screenshots/screens/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

if [ "${1:-}" = "--no-install" ]; then
  shift
else
  scripts/install-packages.sh
fi
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target cucivo_screenshots

out="$root/build/screenshots/screens"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/virtual-display.sh"
start_virtual_display 1280x900x24 >"$work/name" || exit 1
export DISPLAY="$(cat "$work/name")"

# The manager is up once it has named itself on the root window (three tries on a
# busy machine).
start_window_manager || exit 1

export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
"$root/build/bin/cucivo_screenshots" --out "$out" "$@"
echo "Screenshots in $out"

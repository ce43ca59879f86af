#!/usr/bin/env bash
# Runs one command on a desktop of its own: a private virtual display with the openbox
# window manager, the xcb platform and the shops' regional settings, all stopped when
# the command ends. The screen tests run once more this way, so that focus, window
# activation and the manager's frames act as on a shop's computer; each test has its
# own display, so tests running side by side never take each other's focus.
#
#   scripts/on-desktop.sh COMMAND [ARGUMENTS...]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

source "$root/scripts/virtual-display.sh"
start_virtual_display 1600x1000x24 >"$work/name" || exit 1
export DISPLAY="$(cat "$work/name")"
start_window_manager || exit 1

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY XAUTHORITY
"$@"

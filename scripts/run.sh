#!/usr/bin/env bash
# Installs what is missing, builds and stages the program folder, then starts Cucivo
# on its login screen. Without a display it runs on a private virtual one, saves a
# screenshot of the login window, stops and tells where the picture is.
#
# Run it as yourself: only the package installation asks for sudo (and only when a
# package is missing). The program never runs as root: started as root (sudo, pkexec,
# a root login through su), the script installs as root and does the rest as the
# user behind the root session; where there is none, it says so and stops.
#
#   scripts/run.sh --which-user [uid]   prints the user the program would run as (for
#                                       the given uid, default the current one) and
#                                       does nothing else
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

# The user to run the program as. Not root: for root, the user who called sudo or
# pkexec, else the owner of this folder, else the user of the login terminal.
program_user() {
  local uid="$1" candidate
  if [ "$uid" -ne 0 ]; then
    id -nu "$uid"
    return
  fi
  for candidate in "${SUDO_USER:-}" \
                   "$([ -n "${PKEXEC_UID:-}" ] && id -nu "$PKEXEC_UID" 2>/dev/null || true)" \
                   "$(stat -c %U "$root" 2>/dev/null || true)" \
                   "$(logname 2>/dev/null || true)"; do
    [ -n "$candidate" ] || continue
    local candidate_uid
    candidate_uid="$(id -u "$candidate" 2>/dev/null)" || continue
    if [ "$candidate_uid" -ne 0 ]; then
      echo "$candidate"
      return
    fi
  done
  echo "Cucivo does not run as root, and no other user was found to run it as" >&2
  echo "(none of SUDO_USER, PKEXEC_UID, the owner of $root, the login name is a user other than root)." >&2
  echo "Run scripts/run.sh from your own user's session." >&2
  return 1
}

if [ "${1:-}" = "--which-user" ]; then
  program_user "${2:-$(id -u)}"
  exit
fi

# Before anything is installed: a root session with no user behind it stops here.
if [ "$(id -u)" -eq 0 ]; then
  user="$(program_user 0)" || exit 1
fi
if [ "${1:-}" != "--no-install" ]; then
  scripts/install-packages.sh
fi
if [ "$(id -u)" -eq 0 ]; then
  # Hand the build, the program folder and the program to the user; their files must
  # not become root's.
  mkdir -p "$root/build" "$root/stage"
  chown -R "$user" "$root/build" "$root/stage" 2>/dev/null || true
  user_uid="$(id -u "$user")"
  runtime=""
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "$(stat -c %u "$XDG_RUNTIME_DIR" 2>/dev/null)" = "$user_uid" ]; then
    runtime="$XDG_RUNTIME_DIR"
  elif [ -d "/run/user/$user_uid" ]; then
    runtime="/run/user/$user_uid"
  fi
  exec runuser -u "$user" -- env HOME="$(getent passwd "$user" | cut -d: -f6)" \
    ${DISPLAY:+DISPLAY="$DISPLAY"} ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} \
    ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY="$WAYLAND_DISPLAY"} ${runtime:+XDG_RUNTIME_DIR="$runtime"} \
    "$root/scripts/run.sh" --no-install
fi
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target stage

stage_dir="$(cmake -N -L build 2>/dev/null | sed -n 's/^CUCIVO_STAGE_DIR:PATH=//p')"
stage_dir="${stage_dir:-$root/stage}"
program="$stage_dir/cucivo"
echo "Program folder: $stage_dir"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd "$stage_dir"
  exec "$program"
fi

# No display: a virtual one, with a display number the X server picks itself.
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/virtual-display.sh"
start_virtual_display 1280x800x24 >"$work/name" || exit 1
display="$(cat "$work/name")"
echo "Virtual display $display"

(cd "$stage_dir" && DISPLAY="$display" QT_QPA_PLATFORM=xcb exec "$program") >"$work/cucivo.log" 2>&1 &
app_pid=$!

# The root window is black until the login window is drawn on it.
shots="$root/build/screenshots"
mkdir -p "$shots"
up=""
for _ in $(seq 1 60); do
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/cucivo.log" >&2; echo "Cucivo ended before its window appeared" >&2; exit 1; }
  if import -display "$display" -window root "$work/root.png" 2>/dev/null \
     && [ "$(convert "$work/root.png" -format '%[fx:maxima>0]' info:)" = "1" ]; then
    up=yes
    break
  fi
  sleep 0.5
done
[ -n "$up" ] || { cat "$work/cucivo.log" >&2; echo "The login window did not appear" >&2; exit 1; }
sleep 1 # let the first paint settle
import -display "$display" -window root "$work/root.png"
convert "$work/root.png" -trim +repage "$shots/login.png"
echo "Screenshot of the login window: $shots/login.png"

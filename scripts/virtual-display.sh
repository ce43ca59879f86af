# Sourced by the scripts that need a private virtual display. Needs $work (a scratch
# folder); sets $xvfb_pid and prints the display's name (":N"), which the X server
# picks itself so that runs never collide.
start_virtual_display() {
  local size="$1"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -br 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    # A whole line: the number and its end.
    [ "$(wc -l <"$work/display")" -ge 1 ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not report its display" >&2; return 1; }
  echo ":$(head -n1 "$work/display")"
}

# Starts openbox on $DISPLAY and waits until it manages the screen. Needs $work; sets
# $wm_pid.
start_window_manager() {
  # The server may name its display a moment before it takes clients; on a busy
  # machine the manager can also lose its first try, so it gets three.
  for _ in $(seq 1 100); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  local attempt
  for attempt in 1 2 3; do
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    # The manager is up once it has named itself on the root window.
    for _ in $(seq 1 150); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    sleep 0.5
  done
  wm_pid=""
  cat "$work/openbox.log" >&2
  echo "openbox did not take the screen" >&2
  return 1
}

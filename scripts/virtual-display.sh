# Sourced by the scripts that need a private virtual display. Needs $work (a scratch
# folder); sets $xvfb_pid and prints the display's name (":N"), which the X server
# picks itself so that runs never collide.
start_virtual_display() {
  local size="$1"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -br 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not report its display" >&2; return 1; }
  echo ":$(head -n1 "$work/display")"
}

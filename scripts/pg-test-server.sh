#!/usr/bin/env bash
# A private PostgreSQL server for the tests and the measures: a new cluster in a
# temporary folder, run by an unprivileged user (the tests may run as root, which the
# server refuses to be), listening only on a Unix socket in that folder.
#   pg-test-server.sh start FILE   starts it and writes its libpq connection string to FILE
#   pg-test-server.sh stop FILE    stops the server FILE names and removes its folder
set -euo pipefail
action=${1:-}
file=${2:-}
[ -n "$action" ] && [ -n "$file" ] || { echo "usage: $0 start|stop FILE" >&2; exit 2; }

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] && [ -x "$bindir/initdb" ] || { echo "PostgreSQL is not installed (scripts/install-packages.sh installs it)" >&2; exit 1; }

run_as() {
  if [ "$(id -u)" -eq 0 ]; then
    local user=postgres
    id "$user" >/dev/null 2>&1 || user=nobody
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  local dir=$1
  [ -d "$dir/data" ] && run_as "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}

case "$action" in
start)
  # A server left by an earlier run that was killed goes first.
  if [ -f "$file.dir" ]; then stop_server "$(cat "$file.dir")"; fi
  dir=$(mktemp -d /tmp/cucivo-pg.XXXXXX)
  echo "$dir" >"$file.dir"
  if [ "$(id -u)" -eq 0 ]; then
    user=postgres; id "$user" >/dev/null 2>&1 || user=nobody
    chown "$user" "$dir"
  fi
  chmod 700 "$dir"
  run_as "$bindir/initdb" -D "$dir/data" -U cucivo --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # The tests' data needs no crash safety (CUCIVO_PG_DURABLE=1 keeps it, for measures of
  # saves that compare with synced files); a socket in the folder, no TCP port at all.
  speed="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  [ "${CUCIVO_PG_DURABLE:-0}" = 1 ] && speed=""
  run_as "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
    -o "-c listen_addresses='' -k $dir $speed -c max_connections=200" \
    >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  # The tests connect as root: the folder must let them reach the socket.
  chmod 711 "$dir"
  echo "host=$dir user=cucivo dbname=postgres" >"$file"
  echo "PostgreSQL for the tests: $(cat "$file")"
  ;;
stop)
  if [ -f "$file.dir" ]; then stop_server "$(cat "$file.dir")"; rm -f "$file.dir"; fi
  rm -f "$file"
  ;;
*)
  echo "usage: $0 start|stop FILE" >&2; exit 2 ;;
esac

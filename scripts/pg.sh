#!/usr/bin/env bash
# Starts or stops a private PostgreSQL server on loopback for the tests.
#   pg.sh start <dir> <port>   prints the connection settings to export
#   pg.sh stop  <dir>
set -euo pipefail
action=$1 dir=$2 port=${3:-55432}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -n "$bindir" ]] || { echo "PostgreSQL no está instalado" >&2; exit 1; }

as_pg() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
  start)
    mkdir -p "$dir"
    [[ $(id -u) -eq 0 ]] && chown postgres "$dir"
    if [[ ! -f "$dir/PG_VERSION" ]]; then
      as_pg "$bindir/initdb" -D "$dir" -U vorden -A trust --no-sync >/dev/null
    fi
    as_pg "$bindir/pg_ctl" -D "$dir" -l "$dir/server.log" -w \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off" start >/dev/null
    echo "VM_TEST_PG=host=127.0.0.1 port=$port user=vorden dbname=postgres"
    ;;
  stop)
    [[ -f "$dir/postmaster.pid" ]] && as_pg "$bindir/pg_ctl" -D "$dir" -m fast -w stop >/dev/null || true
    ;;
esac

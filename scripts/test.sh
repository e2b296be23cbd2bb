#!/usr/bin/env bash
# Sets up and builds the project, starts the services the tests need
# (PostgreSQL on loopback), runs every test with CTest and the bounded fuzz runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
build_dir=${VM_BUILD_DIR:-build}
mkdir -p "$build_dir/artifacts"

pgdir=$(mktemp -d /tmp/vm-pg.XXXXXX)
chmod 755 "$pgdir"
cleanup() { bash scripts/pg.sh stop "$pgdir/data" || true; rm -rf "$pgdir"; }
trap cleanup EXIT
pg_env=$(bash scripts/pg.sh start "$pgdir/data" "${VM_PG_PORT:-55432}")
export "${pg_env?}"

status=0
# Bounded fuzz runs first, so that CTest's summary closes the output.
if [[ "${VM_SKIP_FUZZ:-0}" != 1 ]]; then
  bash scripts/fuzz.sh || status=$?
fi
(cd "$build_dir" && ctest --output-on-failure -j "$(nproc)" --timeout 600) || status=$?
exit $status

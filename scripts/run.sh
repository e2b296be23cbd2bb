#!/usr/bin/env bash
# Sets up, builds and starts the host with the module on the embedded default
# (in-process application server over the demo SQLite database).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
build_dir=${VM_BUILD_DIR:-build}
host="$top/$build_dir/bin/cnmzelbo-host"
if [[ ! -x "$host" ]]; then
  echo "El programa anfitrión cnmzelbo-host aún no está construido."
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  exec xvfb-run -a "$host" "$@"
fi
exec "$host" "$@"

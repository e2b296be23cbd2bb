#!/usr/bin/env bash
# Sets up, builds and starts the host with the module on the embedded default
# (in-process application server over the demo SQLite database).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
build_dir=${VM_BUILD_DIR:-build}
host="$top/$build_dir/bin/cnmzelbo-host"
module="$top/$build_dir/bin/CNmZelbo.mzvl"
if [[ ! -x "$host" || ! -f "$module" ]]; then
  echo "El programa anfitrión cnmzelbo-host o el módulo CNmZelbo.mzvl aún no están construidos."
  exit 0
fi
run_host() {
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    xvfb-run -a "$host" "$@"
  else
    "$host" "$@"
  fi
}
if (($# == 0)); then
  # The demo session: embedded default (in-process server over the demo SQLite
  # database), demo user and profile; the demo password travels on stdin.
  printf '%s\n' "${VM_DEMO_PASSWORD:-vorden}" |
    run_host --user "${VM_DEMO_USER:-ADMIN}" --profile "${VM_DEMO_PROFILE:-1A}" --password-stdin
else
  run_host "$@"
fi

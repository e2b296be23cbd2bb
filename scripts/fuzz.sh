#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a
# bounded time (VM_FUZZ_SECONDS, 30 by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir=${VM_FUZZ_BUILD_DIR:-build-fuzz}
secs=${VM_FUZZ_SECONDS:-30}
CC=clang CXX=clang++ cmake -S . -B "$dir" -DVM_FUZZ=ON -DVM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=$(cmake --build "$dir" --target help | awk '{print $2}' | grep -E '^fuzz_' | grep -v '_autogen' | sort -u)
[[ -z "$targets" ]] && { echo "No fuzz targets."; exit 0; }
cmake --build "$dir" -j "$(nproc)" --target $targets
fails=0
for t in $targets; do
  corpus="$dir/corpus/$t"; mkdir -p "$corpus"
  seeds="$top/tests/fuzz/seeds/${t#fuzz_}"
  echo "== $t (${secs}s)"
  args=("$corpus")
  [[ -d "$seeds" ]] && args+=("$seeds")
  if ! "$dir/bin/$t" -max_total_time="$secs" -rss_limit_mb=2048 -print_final_stats=0 "${args[@]}" >"$dir/$t.log" 2>&1; then
    echo "FALLO: $t"; tail -n 40 "$dir/$t.log"; fails=1
  fi
done
exit $fails

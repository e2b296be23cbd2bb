#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a
# bounded time, several at once, from its committed seeds (tests/fuzz/seeds/<t>)
# with its dictionary (tests/fuzz/dict/<t>.dict) when it has them.
#
#   VM_FUZZ_SECONDS   time per target (20 by default)
#   VM_FUZZ_JOBS      targets run at the same time (default: half the cores)
#   VM_FUZZ_WORKERS   processes per target (1 by default; more runs in fork mode)
#   VM_FUZZ_TARGETS   the targets to run (default: all), e.g. "fuzz_filters fuzz_data_packets"
#   VM_FUZZ_NO_SEEDS  1: start from an empty corpus (to measure what the seeds give)
#
# A crash, leak, timeout or broken invariant fails the run; its input is kept
# as build-fuzz/artifacts/<target>-crash-... and the log as build-fuzz/<target>.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir=${VM_FUZZ_BUILD_DIR:-build-fuzz}
secs=${VM_FUZZ_SECONDS:-20}
cores=$(nproc)
jobs=${VM_FUZZ_JOBS:-$(((cores + 1) / 2))}
workers=${VM_FUZZ_WORKERS:-1}
CC=clang CXX=clang++ cmake -S . -B "$dir" -DVM_FUZZ=ON -DVM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=${VM_FUZZ_TARGETS:-$(cmake --build "$dir" --target help | awk '{print $2}' | grep -E '^fuzz_' | grep -v '_autogen' | sort -u)}
[[ -z "$targets" ]] && { echo "No fuzz targets."; exit 0; }
# shellcheck disable=SC2086
cmake --build "$dir" -j "${VM_FUZZ_BUILD_JOBS:-$cores}" --target $targets
mkdir -p "$dir/artifacts"
# fontconfig keeps its cache for the life of the process (see cmake/lsan.supp).
# Undefined behaviour is a finding like a crash.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$top/cmake/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

run_one() {
  local t=$1 name=${1#fuzz_}
  local corpus="$dir/corpus/$t" seeds="$top/tests/fuzz/seeds/$name" dict="$top/tests/fuzz/dict/$name.dict"
  [[ "${VM_FUZZ_NO_SEEDS:-0}" == 1 ]] && corpus="$dir/corpus-noseeds/$t"
  mkdir -p "$corpus"
  local args=(-max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$dir/artifacts/$t-")
  [[ -f "$dict" ]] && args+=(-dict="$dict")
  ((workers > 1)) && args+=(-fork="$workers")
  args+=("$corpus")
  [[ "${VM_FUZZ_NO_SEEDS:-0}" != 1 && -d "$seeds" ]] && args+=("$seeds")
  if "$dir/bin/$t" "${args[@]}" >"$dir/$t.log" 2>&1; then
    echo "== $t: $(grep -Eo 'cov: [0-9]+' "$dir/$t.log" | tail -n 1), $(grep -E 'stat::number_of_executed_units' "$dir/$t.log" | awk '{s+=$2} END {print s+0}') ejecuciones"
  else
    echo "FALLO: $t"; tail -n 40 "$dir/$t.log"; return 1
  fi
}
export -f run_one
export dir top secs workers

fails=0
# shellcheck disable=SC2086
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} || fails=1
exit $fails

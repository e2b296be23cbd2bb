#!/usr/bin/env bash
# Checks that a shared library exports exactly the expected dynamic symbols.
#   check_exports.sh <library> <names-file>     (one name a line)
#   check_exports.sh <library> <name> <name>...
# Exit 0 when the defined dynamic symbols equal the list; otherwise prints
# what is missing and what is extra, and exits 1 (2 for bad usage).
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "uso: $0 <biblioteca> <archivo-de-nombres | nombre...>" >&2
  exit 2
fi
library=$1
shift
if [[ ! -f "$library" ]]; then
  echo "No existe la biblioteca: $library" >&2
  exit 2
fi

if [[ $# -eq 1 && -f "$1" ]]; then
  expected=$(grep -v '^[[:space:]]*\(#\|$\)' "$1" | tr -d '[:blank:]' | sort -u)
else
  expected=$(printf '%s\n' "$@" | sort -u)
fi
# Third column of "nm -D --defined-only": the symbol name (version suffix dropped).
actual=$(nm -D --defined-only "$library" | awk 'NF >= 3 { sub(/@.*/, "", $3); print $3 }' | sort -u)
# The sanitizer runtime makes the standard library's own type information
# visible (VM_EXPORTS_ALLOW_STD_RTTI=1 in such builds): it is not ours to hide.
if [[ "${VM_EXPORTS_ALLOW_STD_RTTI:-}" == 1 ]]; then
  actual=$(grep -v '^_ZT[IS]St' <<<"$actual" || true)
fi

missing=$(comm -23 <(echo "$expected") <(echo "$actual"))
extra=$(comm -13 <(echo "$expected") <(echo "$actual"))
if [[ -z "$missing" && -z "$extra" ]]; then
  echo "OK: $(echo "$expected" | wc -l) símbolos exportados, los esperados."
  exit 0
fi
[[ -n "$missing" ]] && printf 'Faltan:\n%s\n' "$missing"
[[ -n "$extra" ]] && printf 'Sobran:\n%s\n' "$extra"
exit 1

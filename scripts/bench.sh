#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (or the ones named: forming table ...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSF_BENCH_BUILD_DIR:-$root/build-bench}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTSF_BUILD_BENCH=ON -DTSF_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
subjects=("$@")
[ ${#subjects[@]} -gt 0 ] || subjects=(forming table navigation startup batch records texttables labels invoices preview)
for s in "${subjects[@]}"; do
  # A subject's own set-up (its peers) comes from its folder.
  if [ -x "$root/bench/$s/prepare.sh" ]; then "$root/bench/$s/prepare.sh"; fi
  for exe in "$build/bench/$s"/bench_*; do
    [ -x "$exe" ] || continue
    echo "== $(basename "$exe")"
    "$exe"
  done
done

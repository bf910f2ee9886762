#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and runs each, one after the other, for SECONDS
# (default 60) from its stored corpus in fuzz/corpus/<target>; prints one line a target with its
# executions and coverage. Exits non-zero on a crash, a hang (10 s), a leak, running out of
# memory (2 GB) or any sanitizer report, and names the folder that holds the reproducer.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSF_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true

"$root/scripts/install-deps.sh"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz_*; do [ -f "$exe" ] && [ -x "$exe" ] && targets+=("${exe##*/fuzz_}"); done
fi

# The files each input becomes live in memory where the system offers it.
work_base=/dev/shm
[ -d "$work_base" ] && [ -w "$work_base" ] || work_base="${TMPDIR:-/tmp}"
TSF_FUZZ_WORK="$(mktemp -d "$work_base/tsf-fuzz-run.XXXXXX")"
export TSF_FUZZ_WORK
trap 'rm -rf "$TSF_FUZZ_WORK"' EXIT

export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
failed=0
mkdir -p "$build/logs"
for name in "${targets[@]}"; do
  # New inputs go to the build folder; the stored corpus is only read.
  work="$build/corpus/$name"
  findings="$build/findings/$name"
  log="$build/logs/$name.log"
  mkdir -p "$work" "$findings"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048
           -artifact_prefix="$findings/" -print_final_stats=1)
  [ -f "$root/fuzz/$name.dict" ] && options+=(-dict="$root/fuzz/$name.dict")
  status=clean
  "$build/fuzz_$name" "${options[@]}" "$work" "$root/fuzz/corpus/$name" >"$log" 2>&1 || status=FAILED
  executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
  coverage="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)"
  printf '%-16s %-7s %12s executions  %s\n' "$name" "$status" "$executions" "${coverage:-cov: ?}"
  if [ "$status" != clean ]; then
    failed=1
    echo "  log: $log"
    echo "  reproducer in $findings/:" $(ls "$findings")
    grep -m1 -E 'ERROR: |SUMMARY: |property does not hold' "$log" | sed 's/^/  /' || true
  fi
done
exit $failed

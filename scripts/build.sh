#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/ (or $TSF_BUILD_DIR): everything, or
# only the targets named in $TSF_BUILD_TARGETS (separated by blanks).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSF_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
# CI sets TSF_WARNINGS_AS_ERRORS=ON; a user's newer compiler may warn where ours does not.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTSF_WARNINGS_AS_ERRORS="${TSF_WARNINGS_AS_ERRORS:-OFF}" -DTSF_SANITIZE="${TSF_SANITIZE:-}" "$@" >/dev/null
targets=()
for target in ${TSF_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

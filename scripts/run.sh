#!/usr/bin/env bash
# Builds the program (not the tests and benchmarks: scripts/test.sh builds those) and starts it on
# the demo project, which the configure step writes. The build's progress stays on the screen.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSF_BUILD_DIR:-$root/build}"
TSF_BUILD_TARGETS=tessaform "$root/scripts/build.sh"
demo="$build/examples/demo.tsf"
if [ -f "$demo" ]; then
  exec "$build/src/tessaform" "$demo"
else
  exec "$build/src/tessaform"
fi

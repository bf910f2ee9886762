#!/usr/bin/env bash
# Builds Tessaform and starts it on the demo project.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSF_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" >/dev/null
demo="$build/examples/demo.tsf"
if [ -f "$demo" ]; then
  exec "$build/src/tessaform" "$demo"
else
  exec "$build/src/tessaform"
fi

#!/usr/bin/env bash
# Builds Tessaform and runs the whole test suite headless.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSF_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

# Servers the tests need run on loopback for this run only.
cleanup=()
trap 'for c in "${cleanup[@]}"; do eval "$c" || true; done' EXIT

# The program's lock file lives in $TEMP: the tests get a folder of their own, never the user's.
TEMP="$(mktemp -d "${TMPDIR:-/tmp}/tsf-test.XXXXXX")"
export TEMP
cleanup+=("rm -rf '$TEMP'")
if [ -x "$root/scripts/test-postgres.sh" ]; then
  # shellcheck source=/dev/null
  source "$root/scripts/test-postgres.sh"
  start_test_postgres
  cleanup+=("stop_test_postgres")
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"

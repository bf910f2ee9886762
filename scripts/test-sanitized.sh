#!/usr/bin/env bash
# The test suite built with the address and undefined-behaviour sanitizers in build-sanitize/
# (or $TSF_SANITIZE_BUILD_DIR), core and window tests alike. Any report fails the test that
# made it; scripts/sanitizer-suppressions/ names the only leaks let through.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export TSF_BUILD_DIR="${TSF_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
export TSF_SANITIZE=address,undefined
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-suppressions/lsan.supp:print_suppressions=0"
asan="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"

ASAN_OPTIONS="$asan" "$root/scripts/test.sh" -E '^gui_' -LE webengine
# Window suites, and the tests labelled webengine that run the program on PDF output or its start
# page, start WebEngine, whose Chromium frees objects with a sized delete of another type (within
# libQt6WebEngineCore alone); that one check cannot be limited to a library, so it is off for
# them. The core tests above keep it for the program's own code.
ASAN_OPTIONS="$asan:new_delete_type_mismatch=0" "$root/scripts/test.sh" -R '^gui_'
ASAN_OPTIONS="$asan:new_delete_type_mismatch=0" "$root/scripts/test.sh" -L webengine

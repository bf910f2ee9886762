#!/usr/bin/env bash
# Checks the C++ files changed against a base (default: main's merge base, or HEAD's parent on
# main itself) with clang-format and clang-tidy, as configured in .clang-format and .clang-tidy.
#   scripts/lint.sh [--fix] [--all] [BASE]
# --fix rewrites the changed files' layout in place; --all checks every file under src/.
# Exits non-zero when a file is off the layout or clang-tidy reports a warning.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSF_BUILD_DIR:-$root/build}"
cd "$root"

fix=0 all=0 base=""
for arg in "$@"; do
  case "$arg" in
    --fix) fix=1 ;;
    --all) all=1 ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) base="$arg" ;;
  esac
done

if [ "$all" -eq 1 ]; then
  mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
else
  if [ -z "$base" ]; then
    if [ "$(git rev-parse --abbrev-ref HEAD)" = main ]; then base="HEAD~1"; else base="$(git merge-base HEAD main)"; fi
  fi
  # Committed since the base, staged, unstaged and new files alike.
  mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h';
                         git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u |
                       grep -v '^tests/data/' || true)
fi
if [ "${#files[@]}" -eq 0 ]; then
  echo "lint: no changed C++ files"
  exit 0
fi

status=0
echo "lint: clang-format on ${#files[@]} file(s)"
for f in "${files[@]}"; do
  if [ "$fix" -eq 1 ]; then
    clang-format -i "$f"
  elif ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "lint: $f is off the layout (scripts/lint.sh --fix rewrites it)"
    status=1
  fi
done

# clang-tidy needs the build's compile commands; it checks sources, and headers through them.
mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep -E '^(src|bench)/.*\.cpp$|^tests/.*\.cpp$' || true)
if [ "${#sources[@]}" -gt 0 ]; then
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "lint: no $build/compile_commands.json; run scripts/build.sh first" >&2
    exit 2
  fi
  echo "lint: clang-tidy on ${#sources[@]} source file(s)"
  report="$(clang-tidy -p "$build" --quiet "${sources[@]}" 2>/dev/null || true)"
  if grep -q 'warning:' <<<"$report"; then
    printf '%s\n' "$report"
    status=1
  fi
fi
exit "$status"

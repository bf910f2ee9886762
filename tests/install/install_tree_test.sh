#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what landed there: the program, its start
# page under share/tessaform, a valid desktop entry and MIME package, the icon in every size; then
# starts the installed program, which must find its start page there and show it. Arguments: the
# build folder and the version the program must give.
set -euo pipefail
build="$1"
[ -n "${2:-}" ] || { echo "usage: $0 BUILD VERSION" >&2; exit 2; }
id=org.tessaform.Tessaform
prefix="$(mktemp -d "${TMPDIR:-/tmp}/tsf-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/tessaform bin/tessaform-gui share/tessaform/StartPage/NoDocument.htm \
    "share/applications/$id.desktop" "share/mime/packages/$id.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for program in tessaform tessaform-gui; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png is not a $size x $size PNG"
done

desktop="$prefix/share/applications/$id.desktop"
for line in "Exec=tessaform %f" "Icon=$id" "Categories=Office;" \
    "MimeType=application/x-tessaform-project;"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks the line $line"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
else
  echo "desktop-file-validate is not installed: the desktop entry is not validated" >&2
fi
if command -v update-mime-database >/dev/null; then
  mime="$prefix/share/mime"  # the database it writes stays in the temporary tree
  errors="$(XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share" update-mime-database "$mime" 2>&1)" ||
    fail "update-mime-database failed: $errors"
  [ -z "$errors" ] || fail "update-mime-database complains: $errors"
  grep -qxF "50:application/x-tessaform-project:*.tsf" "$mime/globs2" ||
    fail "the MIME package does not map *.tsf to the project type"
fi

# The label catalogue installs beside the start page, and the installed program finds it there
# (the user's own sheets looked for in an empty folder).
sheets="$(XDG_CONFIG_HOME="$prefix/config" "$prefix/bin/tessaform" --labels list | cut -d' ' -f1 | sort | tr '\n' ' ')"
[ "$sheets" = "A4-1x1 A4-2x4 A4-2x7 A4-3x6 A4-3x7 A4-3x8 Letter-2x10 Letter-2x3 Letter-2x5 Letter-3x10 " ] ||
  fail "the installed program lists the label sheets \"$sheets\""
[ -f "$prefix/share/tessaform/labels/A4-3x7.ini" ] || fail "share/tessaform/labels/A4-3x7.ini is not installed"

version="$("$prefix/bin/tessaform" --version)"
[ "$version" = "Tessaform $2" ] || fail "the installed program says \"$version\" to --version"

# Started from elsewhere, with the lock file in a folder of its own.
mkdir "$prefix/temp"
shown="$(cd "$prefix" && TEMP="$prefix/temp" TSF_EXIT_AFTER_START_PAGE=1 \
    timeout 120 "$prefix/bin/tessaform" 2>/dev/null)" || fail "the installed program ended with status $?"
echo "$shown" | grep -Eqx "start page shown after [0-9]+ ms" ||
  fail "the installed program did not show its start page: $shown"

[ "$failures" -eq 0 ] || exit 1
echo "install tree under a temporary prefix: all checks passed"

#!/usr/bin/env bash
# The peers batch forming is measured against: Chromium headless and wkhtmltopdf for PDF, a
# Python script with python3-dbf and python3-jinja2 for HTML files. Only the benchmark needs them.
set -euo pipefail
PEERS=(chromium wkhtmltopdf python3-jinja2 python3-dbf)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PEERS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# A peer that cannot be installed is left out of the run, which says so.
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" || echo "some peers could not be installed: ${missing[*]}" >&2

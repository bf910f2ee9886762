#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessaform needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config git
  qt6-base-dev qt6-webengine-dev libqt6opengl6-dev qt6-pdf-dev
  libqt6sql6-sqlite libqt6sql6-odbc
  libshp-dev pxlib-dev libsqlite3-dev
  unixodbc unixodbc-dev odbc-postgresql libsqliteodbc
  postgresql
  libgtest-dev libgmock-dev libbenchmark-dev libctemplate-dev
  poppler-utils fonts-dejavu-core fonts-liberation xdg-utils
  libqpdf-dev qpdf cups-client wkhtmltopdf
  libcsv-dev libquazip1-qt6-dev python3-openpyxl python3-odf
  libzint-dev zbar-tools
  desktop-file-utils shared-mime-info dpkg-dev file
  clang libclang-rt-14-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

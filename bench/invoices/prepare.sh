#!/usr/bin/env bash
# The Python peer of the invoice benchmark needs python3-dbf and python3-jinja2.
set -euo pipefail
exec "$(dirname "$0")/../batch/prepare.sh"

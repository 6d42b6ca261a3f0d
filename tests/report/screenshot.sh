#!/usr/bin/env bash
# The README's picture of a report: a screenshot of PAGE.html, as headless
# Chromium shows it in a window of WIDTHxHEIGHT (default 1000x2300).
#
#   screenshot.sh PAGE.html OUT.png [WIDTH HEIGHT]
set -eu
here=$(dirname "$(realpath "$0")")
# shellcheck source=chromium.sh
source "$here/chromium.sh"
if [ -z "$chromium" ]; then
  echo "chromium is not installed (Debian package chromium)" >&2
  exit 1
fi
page=$(realpath "$1")
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$out")"
browser "$work" --screenshot="$out" --window-size="${3:-1000},${4:-2300}" "file://$page" >/dev/null
python3 "$here/check_report.py" png "$out" 0.02
echo "wrote $out"

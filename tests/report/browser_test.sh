#!/usr/bin/env bash
# The report in a real browser: the sample reports (one with names that
# hold markup) are written, every SVG is checked with xmllint, and headless
# Chromium renders each chart and the page (screenshots that must not be
# blank) and dumps the DOM it built (checked by check_report.py).
#
#   browser_test.sh MAKE_SAMPLE_REPORT SOURCE_DIR
#
# Exit status 77 (skipped) when xmllint or chromium is missing, but 1 when
# CI=true, where .ci/run installs them.
set -u

maker=$(realpath "$1")
here=$(realpath "$2")
# shellcheck source=chromium.sh
source "$here/chromium.sh"

missing=()
command -v xmllint >/dev/null 2>&1 || missing+=("xmllint (Debian package libxml2-utils)")
[ -n "$chromium" ] || missing+=("chromium (Debian package chromium)")
command -v python3 >/dev/null 2>&1 || missing+=("python3")
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: missing ${missing[*]}"
    exit 1
  fi
  echo "SKIPPED: missing ${missing[*]}"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$maker" "$work/out" || { echo "FAIL: make_sample_report"; exit 1; }

for svg in "$work"/out/*-svg/*.svg; do
  xmllint --noout "$svg" || fail "not well-formed: $svg"
done

for name in sample markup; do
  page="$work/out/$name.html"
  flags=()
  [ "$name" = markup ] && flags=(--markup)
  browser "$work" --dump-dom "file://$page" > "$work/$name.dom" ||
    fail "$name: chromium --dump-dom failed"
  python3 "$here/check_report.py" dom "$work/$name.dom" "$work/out/$name.json" "${flags[@]}" ||
    fail "$name: the page's DOM"
  # The page on a narrow screen and on a wide one.
  for size in 380,2400 1000,2400; do
    shot="$work/$name-${size%,*}.png"
    browser "$work" --screenshot="$shot" --window-size="$size" "file://$page" >/dev/null ||
      fail "$name: chromium --screenshot failed"
    python3 "$here/check_report.py" png "$shot" 0.02 || fail "$name: the page at $size"
  done
done

# Each chart on its own: its area is drawn.
for svg in "$work"/out/sample-svg/*.svg; do
  shot="$work/$(basename "$svg" .svg).png"
  browser "$work" --screenshot="$shot" --window-size=720,900 "file://$svg" >/dev/null ||
    fail "$svg: chromium --screenshot failed"
  python3 "$here/check_report.py" png "$shot" 0.02 || fail "$(basename "$svg") is blank"
done

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "report pages: all checks passed"

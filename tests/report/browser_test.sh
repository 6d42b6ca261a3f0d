#!/usr/bin/env bash
# The report in a real browser: the sample reports (one with names that
# hold markup) are written, every SVG is checked with xmllint, and headless
# Chromium renders each chart and the page (screenshots that must not be
# blank), dumps the DOM it built (checked by check_report.py) and measures
# the page's layout at 400 and 1000 px.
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

# shellcheck source=../support/shell_test.sh
source "$here/../support/shell_test.sh"
need_tools "xmllint:xmllint (Debian package libxml2-utils)" \
  "${chromium:-chromium}:chromium (Debian package chromium)" python3:python3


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
  # Laid out on a narrow screen and on a wide one: nothing scrolls
  # sideways, and no text of a chart is cut at its edge.
  for width in 400 1000; do
    python3 "$here/check_report.py" measure "$page" "$work/$name-$width.html" "$width" ||
      fail "$name: the measuring page"
    browser "$work" --dump-dom --window-size=1200,2400 "file://$work/$name-$width.html" \
      > "$work/$name-$width.dom" || fail "$name: chromium --dump-dom failed at $width px"
    python3 "$here/check_report.py" layout "$work/$name-$width.dom" ||
      fail "$name: the layout at $width px"
  done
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

finish
echo "report pages: all checks passed"

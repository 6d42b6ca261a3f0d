#!/usr/bin/env bash
# The manual pages render without warnings and name the project's version.
# (That zuvlab.1 documents every option of every command is the test
# docs.options.)
#
#   manpage_test.sh VERSION PAGE...
#
# Exit status 77 (skipped) when groff is missing; in CI that fails.
set -u
version=$1
shift

if ! command -v groff >/dev/null 2>&1; then
  echo "SKIPPED: groff is not installed (Debian package groff-base)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for page in "$@"; do
  name=$(basename "$page" .1)
  upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
  # Rendered for real: -z would hide the warnings of lines that cannot be
  # broken.
  warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 >/dev/null)
  [ -n "$warnings" ] && fail "$name.1: groff warns: $(printf '%s\n' "$warnings" | head -20)"
  grep -q "^\.TH $upper 1 .* \"zuv $version\" " "$page" ||
    fail "$name.1: the .TH line does not name $upper and zuv $version: $(grep '^\.TH' "$page")"
done

[ $failures -eq 0 ] && echo "manual pages check out"
exit $((failures != 0))

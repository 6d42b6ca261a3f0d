#!/usr/bin/env bash
# The manual page renders without warnings and names the project's version.
#
#   manpage_test.sh ZUV_1 VERSION
#
# Exit status 77 (skipped) when groff is missing; in CI that fails.
set -u
page=$1
version=$2

if ! command -v groff >/dev/null 2>&1; then
  echo "SKIPPED: groff is not installed (Debian package groff-base)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

failures=0
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns:"
  printf '%s\n' "$warnings" | head -20
  failures=$((failures + 1))
fi
if ! grep -q "^\.TH ZUV 1 .* \"zuv $version\" " "$page"; then
  echo "FAIL: the .TH line does not name zuv $version: $(grep '^\.TH' "$page")"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "manual page checks out"
exit $((failures != 0))

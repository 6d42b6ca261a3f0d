#!/usr/bin/env bash
# The manual pages render without warnings and name the project's version,
# and zuvlab's page documents every command and option of its help texts.
#
#   manpage_test.sh VERSION ZUVLAB_BINARY PAGE...
#
# Exit status 77 (skipped) when groff is missing; in CI that fails.
set -u
version=$1
zuvlab=$2
shift 2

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

# zuvlab.1: a subsection per command of `zuvlab --help`, and in it every
# option that `zuvlab CMD --help` offers (man writes - as \-).
for page in "$@"; do
  [ "$(basename "$page")" = zuvlab.1 ] || continue
  commands=$("$zuvlab" --help | awk '/^Prikazy:/ { on = 1; next } on && /^  [a-z]/ && $1 != "zuvlab" { print $1 }')
  [ -n "$commands" ] || fail "zuvlab --help lists no commands"
  for command in $commands; do
    section=$(awk -v c="$command" '
      /^\.S[SH] / { on = ($0 == ".SS " c) }
      on' "$page" | sed 's/\\-/-/g')
    [ -n "$section" ] || { fail "zuvlab.1: no subsection .SS $command"; continue; }
    # The options: those that start a line of the help, and those in
    # brackets on its usage line.
    help=$("$zuvlab" "$command" --help)
    options=$({ printf '%s\n' "$help" | grep -oE '^ +--?[a-z][a-z-]*'
                printf '%s\n' "$help" | head -1 | grep -oE '\[--?[a-z][a-z-]*'
              } | tr -d ' [' | sort -u)
    [ -n "$options" ] || [ "$command" = check ] ||
      fail "zuvlab $command --help names no options"
    for option in $options; do
      [ "$option" = --help ] && continue
      printf '%s\n' "$section" | grep -qE -- "(^|[ ])$option( |$)" ||
        fail "zuvlab.1: the section on $command does not describe $option"
    done
  done
done

[ $failures -eq 0 ] && echo "manual pages check out"
exit $((failures != 0))

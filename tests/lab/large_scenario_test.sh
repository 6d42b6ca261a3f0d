#!/usr/bin/env bash
# A scenario of a hundred thousand services costs memory in proportion to
# its lines: one short replication of it, and a comparison of it with
# itself, run to the end within an address space of 2 GB (each service
# once cost some 33 KB, 3.3 GB in all, before the first replication).
# The printed summaries are there whole: a row for every service.
#   large_scenario_test.sh ZUVLAB
# Not for a build with AddressSanitizer, which cannot start under a memory
# limit. Exit status 77 (skipped) without prlimit, but 1 when CI=true.
set -u
zuvlab=$1
if ! command -v prlimit > /dev/null 2>&1; then
  echo "SKIPPED: prlimit is missing (Debian package util-linux)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
# shellcheck source=../support/process_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"
zuvlab=$(realpath "$zuvlab")
work=$(mktemp -d "${TMPDIR:-/tmp}/zuvlab-large.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

services=100000
{
  crlf SLUZBY "1:100:100:1:100:A:m" ZDROJE2 "5:1:0:R" RIADENIE "0:30000" "2:1" "3:5" SLUZBY
  seq "$services" | sed 's/.*/0:0:0:0:0:Nic:ks\r/'
} > large.inp

limited() { prlimit --as=$((2048 * 1048576)) "$zuvlab" "$@"; }

# run NAME PATTERN COUNT COMMAND...: COMMAND ends with status 0 and nothing
# on standard error, and PATTERN matches COUNT lines of its output.
run() {
  local name=$1 pattern=$2 count=$3
  shift 3
  limited "$@" > out.txt 2> err.txt
  local status=$?
  [ $status = 0 ] || fail "$name: status $status, $(head -c 300 err.txt)"
  [ -s err.txt ] && fail "$name: standard error: $(head -c 300 err.txt)"
  local got
  got=$(grep -c -- "$pattern" out.txt)
  [ "$got" = "$count" ] || fail "$name: $got lines match '$pattern', expected $count"
}

# One row per service in the CSV summary (its header and the run's and
# the resource's rows besides), and one "Sluzba" heading per service
# in the comparison.
run replicate '^service,' $((29 * (services + 1))) \
  replicate large.inp -n 1 --until 2 --jobs 1 --format csv
run compare '^Sluzba ' $((services + 1)) \
  compare large.inp large.inp -n 1 --until 2 --jobs 1

[ $failures -eq 0 ] && echo "all large scenario checks passed"
[ $failures -eq 0 ]

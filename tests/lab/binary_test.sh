#!/usr/bin/env bash
# The real zuvlab binary on real failures and at its edges: a full disk, a
# missing file, a directory and threads that cannot be started (a memory
# limit, a process limit) give zuv's "Chyba N" line on standard error with
# N as the status; a usage error exits 2 with a hint; help and the version
# exit 0 on standard output.
#   binary_test.sh ZUVLAB SCENARIO SANITIZED
# SANITIZED is ON for a build with AddressSanitizer, which cannot start
# under a memory limit: that case is left out then.
set -u
zuvlab=$1 scenario=$2 sanitized=${3:-OFF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS STDERR_LINE -- COMMAND...: the status and the whole of
# standard error (standard output must stay empty).
expect() {
  local status=$1 line=$2
  shift 3
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ $got -ne "$status" ] || [ "$(tr -d '\r' <"$work/err")" != "$line" ] || [ -s "$work/out" ]; then
    echo "FAIL: $*: status $got, stderr '$(cat "$work/err")', stdout $(wc -c <"$work/out") bytes"
    failures=$((failures + 1))
  fi
}

expect 101 "Chyba 101: disk je plny: /dev/full" -- \
  "$zuvlab" replicate "$scenario" -n 3 --out /dev/full
expect 2 "Chyba 2: subor sa neda otvorit: $work/missing.inp" -- \
  "$zuvlab" replicate "$work/missing.inp" -n 3
expect 21 "Chyba 21: chyba pri citani suboru: $work" -- "$zuvlab" merge "$work"
expect 2 "zuvlab replicate: -n musi byt od 1 do 65536, nie 0 (pomoc: zuvlab replicate --help)" -- "$zuvlab" replicate "$scenario" -n 0

# Threads whose stacks do not fit in the address space, and threads past
# the user's process limit.
if [ "$sanitized" != ON ] && command -v prlimit >/dev/null 2>&1; then
  expect 11 "Chyba 11: vlakno sa neda spustit" -- \
    prlimit --as=$((300 * 1048576)) "$zuvlab" replicate "$scenario" -n 1000 --jobs 64
fi
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null 2>&1 &&
   runuser -u nobody -- test -x "$zuvlab" -a -r "$scenario"; then
  expect 11 "Chyba 11: vlakno sa neda spustit" -- \
    runuser -u nobody -- bash -c 'ulimit -u 5 && exec "$@"' limit "$zuvlab" replicate "$scenario" -n 200 --jobs 8
fi

# A page past the file size limit: the write fails with EFBIG, and neither
# the page nor the file it was written to is left.
(ulimit -f 1 && exec "$zuvlab" report "$scenario" -n 30 -o "$work/r.html") >"$work/out" 2>"$work/err"
got=$?
if [ $got -ne 27 ] || ! grep -q "^Chyba 27: " "$work/err" || [ -n "$(ls -A "$work" | grep -v '^out$\|^err$')" ]; then
  echo "FAIL: report past the file size limit: status $got, $(cat "$work/err"), left $(ls -A "$work")"
  failures=$((failures + 1))
fi

if "$zuvlab" replicate "$scenario" -n 3 >/dev/full 2>"$work/err"; then
  echo "FAIL: a full standard output went unnoticed"; failures=$((failures + 1))
elif ! grep -q "^Chyba " "$work/err"; then
  echo "FAIL: a full standard output gave '$(cat "$work/err")'"; failures=$((failures + 1))
fi

for args in "--help" "--version" "replicate --help" "compare --help" "merge --help"; do
  # shellcheck disable=SC2086
  if ! "$zuvlab" $args >"$work/out" 2>"$work/err" || [ ! -s "$work/out" ] || [ -s "$work/err" ]; then
    echo "FAIL: zuvlab $args"; failures=$((failures + 1))
  fi
done

[ $failures -eq 0 ] && echo "zuvlab command line checks out"
[ $failures -eq 0 ]

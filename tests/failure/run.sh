#!/usr/bin/env bash
# Real failures, end to end: the zuv binary meets a full disk, missing and
# unreadable files, a directory in place of a file, a standard input that
# cannot be read, a broken pipe, a file size limit, closed and non-blocking
# standard streams and a memory limit, and must end each time with the
# one-line report (on standard error when standard output itself failed)
# and the error number as exit status. Runs under valgrind too.
#
# Usage: run.sh ZUV_BINARY SANITIZED
#   SANITIZED is ON for a build with AddressSanitizer, which needs a huge
#   address space (no memory limit test) and does not run under valgrind.
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 ZUV_BINARY SANITIZED" >&2
  exit 2
fi
zuv=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sanitized=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/zuv-failure.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 2

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
skip() {
  echo "SKIP: $*"
}
# A check that needs a tool the machine lacks: CI installs every one.
missing() {
  if [ "${CI:-}" = true ]; then fail "$* (CI must install it)"; else skip "$*"; fi
}

crlf() { printf '%s\r\n' "$@"; }

# check NAME EXPECTED_STATUS EXPECTED_STDOUT_FILE: compares the status and
# standard output of the last run, kept in $status and out.txt.
check() {
  local name=$1 want=$2 expected=$3
  if [ "$status" != "$want" ]; then
    fail "$name: exit status $status, expected $want"
  fi
  if ! cmp -s out.txt "$expected"; then
    fail "$name: standard output differs"
    diff <(od -c "$expected") <(od -c out.txt) | head -20
  fi
}

# A batch run that writes its event log; a scenario that runs into the
# notice of a run that cannot end; an interactive one.
crlf SLUZBY "1:100:100:20:1200:S1:kg" ZDROJE2 "5:1:15:R1" RIADENIE "0:50" > batch.inp
crlf SLUZBY "1:100:100:0:100:A:m" RIADENIE "2:0" > standing.inp
crlf INTERAKT SLUZBY "1:100:100:20:1200:S1:kg" ZDROJE2 "5:1:15:R1" > interactive.inp
printf 'v 20\nz\nq\n' > session.txt

# The event log on a full disk.
"$zuv" batch.inp /dev/full > out.txt < /dev/null; status=$?
crlf "Chyba 101: disk je plny: /dev/full" > want.txt
check "event log on /dev/full" 101 want.txt

# A missing scenario: error 2 and no event log file.
"$zuv" missing.inp missing.out > out.txt < /dev/null; status=$?
crlf "Chyba 2: subor sa neda otvorit: missing.inp" > want.txt
check "missing scenario" 2 want.txt
[ -e missing.out ] && fail "missing scenario: an event log was created"

# The event log in a folder that does not exist.
"$zuv" batch.inp no/such/folder.out > out.txt < /dev/null; status=$?
crlf "Chyba 2: subor sa neda vytvorit: no/such/folder.out" > want.txt
check "event log in a missing folder" 2 want.txt

# The scenario is a directory: it opens, but cannot be read.
mkdir folder.inp
"$zuv" folder.inp folder.out > out.txt < /dev/null; status=$?
crlf "Chyba 21: chyba pri citani suboru: folder.inp" > want.txt
check "scenario is a directory" 21 want.txt
[ -e folder.out ] && fail "scenario is a directory: an event log was created"

# A scenario without read permission. Root reads it anyway, so the run drops
# to the user nobody when it can.
cp batch.inp locked.inp
chmod 000 locked.inp
runner=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv > /dev/null 2>&1 && id nobody > /dev/null 2>&1; then
    runner=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    cp "$zuv" "$work/zuv-copy" && chmod 755 "$work/zuv-copy"
  else
    runner=(skip)
  fi
fi
if [ "${runner[0]-}" = skip ]; then
  missing "unreadable scenario: running as root without setpriv"
else
  binary=$zuv
  [ ${#runner[@]} -gt 0 ] && binary=$work/zuv-copy
  "${runner[@]}" "$binary" locked.inp locked.out > out.txt < /dev/null; status=$?
  crlf "Chyba 13: subor sa neda otvorit: locked.inp" > want.txt
  check "unreadable scenario" 13 want.txt
  [ -e locked.out ] && fail "unreadable scenario: an event log was created"
fi

# Interactive mode with standard output on a full disk: the prompt is lost,
# so the run must not end with status 0, and the report goes to standard
# error.
"$zuv" interactive.inp < session.txt > /dev/full 2> err.txt; status=$?
[ "$status" = 101 ] || fail "console on /dev/full: exit status $status, expected 101"
crlf "Chyba 101: chyba pri zapise na standardny vystup" > want.txt
cmp -s err.txt want.txt || fail "console on /dev/full: standard error $(od -c err.txt | head -3)"

# Standard input that cannot be read (a directory): the prompt, then the
# report on a line of its own.
"$zuv" interactive.inp > out.txt < "$work"; status=$?
{ printf ':\r\n'; crlf "Chyba 21: chyba pri citani standardneho vstupu"; } > want.txt
check "console input is a directory" 21 want.txt

# A run whose event log is megabytes long: two machines that finish each
# job at once, one step a second.
crlf SLUZBY "1:100:100:1:100:A:m" "2:100:300:1:150:B:kg" ZDROJE2 "5:1:0:R" \
     "6:2:0:Q" "7:1:0:S" RIADENIE "0:30000" "2:1" "3:5" > big.inp
"$zuv" big.inp big.out > /dev/null < /dev/null || fail "big run: status $?"

# The event log on standard output, whose reader goes after one line: the
# write fails with EPIPE, and the report goes to standard error since
# standard output cannot take it. An interactive run the same.
"$zuv" big.inp /dev/stdout 2> err.txt < /dev/null | head -1 > /dev/null
status=${PIPESTATUS[0]}
crlf "Chyba 32: chyba pri zapise do suboru: /dev/stdout" > want.txt
[ "$status" = 32 ] || fail "broken pipe: exit status $status, expected 32"
cmp -s err.txt want.txt || fail "broken pipe: standard error $(od -c err.txt | head -3)"
printf 'v 30000\nq\n' > long.txt
{ echo INTERAKT; cat big.inp; } > big-interactive.inp
"$zuv" big-interactive.inp 2> err.txt < long.txt | head -1 > /dev/null
status=${PIPESTATUS[0]}
crlf "Chyba 32: chyba pri zapise na standardny vystup" > want.txt
[ "$status" = 32 ] || fail "console broken pipe: exit status $status, expected 32"
cmp -s err.txt want.txt || fail "console broken pipe: standard error $(od -c err.txt | head -3)"

# The file size limit (100 blocks of 1024 bytes): EFBIG, and the log holds
# exactly what fitted.
(ulimit -f 100; exec "$zuv" big.inp limited.out > out.txt < /dev/null); status=$?
crlf "Chyba 27: chyba pri zapise do suboru: limited.out" > want.txt
check "file size limit" 27 want.txt
[ "$(stat -c %s limited.out)" = 102400 ] || fail "file size limit: log of $(stat -c %s limited.out) bytes"
cmp -s -n 102400 limited.out big.out || fail "file size limit: the log is not the run's"

# Standard output closed at start-up: the event log is not opened in its
# place. A run that writes nothing to standard output ends normally; one
# that writes the notice fails with EBADF, reported on standard error, and
# its event log holds nothing but its own lines.
"$zuv" batch.inp closed.out >&- < /dev/null 2> err.txt; status=$?
[ "$status" = 0 ] || fail "closed standard output: exit status $status"
"$zuv" batch.inp open.out > /dev/null < /dev/null
cmp -s closed.out open.out || fail "closed standard output: the event log differs"
"$zuv" standing.inp closed.out >&- < /dev/null 2> err.txt; status=$?
crlf "Chyba 9: chyba pri zapise na standardny vystup" > want.txt
[ "$status" = 9 ] || fail "closed standard output, notice: exit status $status, expected 9"
cmp -s err.txt want.txt || fail "closed standard output, notice: standard error $(od -c err.txt | head -3)"
[ -s closed.out ] && fail "closed standard output, notice: the event log holds $(head -c 80 closed.out)"

# A name that leads to a closed standard stream (through /dev/stdout,
# /dev/fd, /proc/self/fd or a link of one's own) is that closed stream,
# not the /dev/null that holds its place: the log's writes fail with EBADF,
# a scenario read from a closed standard input likewise. /dev/null itself
# is still a file like any other.
ln -s /dev/stdout to-stdout
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1 to-stdout; do
  "$zuv" batch.inp "$name" >&- < /dev/null 2> err.txt; status=$?
  crlf "Chyba 9: chyba pri zapise do suboru: $name" > want.txt
  [ "$status" = 9 ] || fail "log $name on a closed standard output: exit status $status, expected 9"
  cmp -s err.txt want.txt || fail "log $name on a closed standard output: standard error $(od -c err.txt | head -3)"
done
"$zuv" batch.inp /dev/stderr 2>&- < /dev/null > out.txt; status=$?
crlf "Chyba 9: chyba pri zapise do suboru: /dev/stderr" > want.txt
check "log on a closed standard error" 9 want.txt
"$zuv" batch.inp /dev/null >&- < /dev/null 2> err.txt; status=$?
[ "$status" = 0 ] || fail "log on /dev/null, standard output closed: exit status $status"
"$zuv" /dev/stdin stdin.out <&- > out.txt; status=$?
crlf "Chyba 9: chyba pri citani suboru: /dev/stdin" > want.txt
check "scenario from a closed standard input" 9 want.txt
[ -e stdin.out ] && fail "scenario from a closed standard input: an event log was created"
"$zuv" /dev/stdin stdin.out < batch.inp > /dev/null; status=$?
[ "$status" = 0 ] || fail "scenario from standard input: exit status $status"
cmp -s stdin.out open.out || fail "scenario from standard input: the event log differs"

# A file name with control characters: the report stays one line.
"$zuv" $'no\nsuch\x01.inp' > out.txt < /dev/null; status=$?
crlf 'Chyba 2: subor sa neda otvorit: no\nsuch\x01.inp' > want.txt
check "name with control characters" 2 want.txt

# Non-blocking standard streams, made so by perl before zuv starts: a
# reader that comes late and an input that comes late are waited for, and
# nothing is lost.
nonblocking() {
  perl -MFcntl -e 'for my $fh (*STDIN, *STDOUT) {
      my $flags = fcntl($fh, F_GETFL, 0) or die "fcntl: $!";
      fcntl($fh, F_SETFL, $flags | O_NONBLOCK) or die "fcntl: $!";
    } exec @ARGV or die "exec: $!"' "$@"
}
"$zuv" big-interactive.inp < long.txt > blocking.txt
nonblocking "$zuv" big-interactive.inp < long.txt | { sleep 0.5; cat; } > out.txt
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "non-blocking standard output: exit status $status"
cmp -s out.txt blocking.txt || fail "non-blocking standard output: the output differs"
{ sleep 0.5; printf 't\nq\n'; } | nonblocking "$zuv" interactive.inp > out.txt; status=$?
printf ':0\r\n:' > want.txt
check "non-blocking standard input" 0 want.txt

# A clock that stands still with only the budget left: the run must end with
# the notice, not spin. The time limit only guards against a hang.
timeout 20 "$zuv" standing.inp standing.out > out.txt < /dev/null; status=$?
crlf "Ciel simulacie sa neda dosiahnut" > want.txt
check "standing clock" 0 want.txt

# Exhausted memory: the queue grows by 10000 requests a step without end
# (one slow resource, a budget that cannot be spent soon) until a limit of
# 200 MB of address space is reached.
if [ "$sanitized" = ON ]; then
  skip "memory limit: not under AddressSanitizer"
elif ! command -v prlimit > /dev/null 2>&1; then
  missing "memory limit: no prlimit"
else
  crlf SLUZBY "1:100:100:1:100:A:m" ZDROJE2 "5:1:30000:R" \
       RIADENIE "1:65535" "2:10000" "3:1" > growing.inp
  timeout 120 prlimit --as=200000000 "$zuv" growing.inp growing.out \
    > out.txt < /dev/null; status=$?
  crlf "Chyba 203: nedostatok pamate" > want.txt
  check "memory limit" 203 want.txt
fi

# valgrind: a normal batch run, an interactive session and a failing run,
# each free of memory errors and leaks.
if [ "$sanitized" = ON ]; then
  skip "valgrind: not with AddressSanitizer"
elif ! command -v valgrind > /dev/null 2>&1; then
  missing "valgrind: not installed (Debian package valgrind)"
else
  grind=(valgrind -q --error-exitcode=99 --leak-check=full
         --errors-for-leak-kinds=definite,indirect)
  "${grind[@]}" "$zuv" batch.inp grind.out > out.txt 2> grind.txt < /dev/null
  status=$?
  [ "$status" = 0 ] || { fail "valgrind batch: status $status"; cat grind.txt; }
  "${grind[@]}" "$zuv" interactive.inp > out.txt 2> grind.txt < session.txt
  status=$?
  [ "$status" = 0 ] || { fail "valgrind interactive: status $status"; cat grind.txt; }
  "${grind[@]}" "$zuv" batch.inp /dev/full > out.txt 2> grind.txt < /dev/null
  status=$?
  [ "$status" = 101 ] || { fail "valgrind /dev/full: status $status"; cat grind.txt; }
fi

exit $failed

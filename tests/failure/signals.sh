#!/usr/bin/env bash
# Stop signals sent to the real program. A batch run ends after the step in
# progress: its event log is a prefix of the uninterrupted run's and ends
# with a whole line, the report names the signal and the exit status is
# 128 + its number. A signal ignored when the program started stays
# ignored. At the console, Ctrl-C at the prompt shows a new prompt and
# SIGTERM ends the program with its report.
#
# Usage: signals.sh ZUV_BINARY
set -u

if [ $# -ne 1 ]; then
  echo "usage: $0 ZUV_BINARY" >&2
  exit 2
fi
zuv=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

work=$(mktemp -d "${TMPDIR:-/tmp}/zuv-signals.XXXXXX") || exit 2
trap 'exec 3>&- 4<&-; rm -rf "$work"' EXIT
cd "$work" || exit 2

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# shellcheck source=../support/process_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"

# Two machines finish each job at once, and twenty thousand services
# without requests slow every step down: about a second of steps and 4 MB
# of event log, written in many blocks.
{
  crlf SLUZBY "1:100:100:1:100:A:m" ZDROJE2 "5:1:0:R" "6:1:0:Q" \
       RIADENIE "0:30000" "2:1" "3:5" SLUZBY
  seq 20000 | sed 's/.*/0:0:0:0:0:Nic:ks\r/'
} > slow.inp
"$zuv" slow.inp whole.out > /dev/null < /dev/null || fail "the uninterrupted run failed"

# interrupt SIGNAL STATUS: a run that gets SIGNAL once its event log has
# grown, and must end with STATUS.
interrupt() {
  local signal=$1 want=$2 log=$1.out
  env --default-signal=INT,TERM,HUP "$zuv" slow.inp "$log" > out.txt < /dev/null &
  local pid=$!
  if ! wait_until 60 test -s "$log"; then
    fail "$signal: the event log did not grow"
  fi
  kill -s "$signal" "$pid" 2> /dev/null || fail "$signal: the run ended before the signal"
  wait "$pid"
  local status=$?
  [ "$status" = "$want" ] || fail "$signal: exit status $status, expected $want"
  crlf "Chyba $want: prerusenie signalom SIG$signal" > want.txt
  cmp -s out.txt want.txt || fail "$signal: report $(od -c out.txt | head -3)"
  local size
  size=$(stat -c %s "$log")
  [ "$size" -lt "$(stat -c %s whole.out)" ] || fail "$signal: the whole log was written"
  cmp -s -n "$size" "$log" whole.out || fail "$signal: the log is not a prefix of the whole run's"
  [ "$(tail -c 2 "$log" | od -An -c | tr -d ' ')" = '\r\n' ] ||
    fail "$signal: the log does not end with a whole line"
}
interrupt INT 130
interrupt TERM 143
interrupt HUP 129

# A signal while the end-of-run report lists 120000 waiting requests: the
# list stops there too. The event log is a pipe that the test drains, so
# that the signal comes while the list is being written.
crlf SLUZBY "1:100:100:1:100:A:m" "2:100:100:1:100:B:m" "3:100:100:1:100:C:m" \
     "4:100:100:1:100:D:m" RIADENIE "0:30001" "2:10000" "3:1" > waiting.inp
"$zuv" waiting.inp waiting.out > /dev/null < /dev/null || fail "the run with a long list failed"
mkfifo list.fifo
env --default-signal=INT,TERM,HUP "$zuv" waiting.inp list.fifo > out.txt < /dev/null &
pid=$!
exec 4< list.fifo
dd bs=4096 count=1 of=listed.out <&4 2> /dev/null
kill -s TERM "$pid" 2> /dev/null || fail "list: the run ended before the signal"
cat <&4 >> listed.out
exec 4<&-
wait "$pid"
status=$?
[ "$status" = 143 ] || fail "list: exit status $status, expected 143"
crlf "Chyba 143: prerusenie signalom SIGTERM" > want.txt
cmp -s out.txt want.txt || fail "list: report $(od -c out.txt | head -3)"
size=$(stat -c %s listed.out)
[ "$size" -lt $(($(stat -c %s waiting.out) / 4)) ] || fail "list: $size bytes listed after the signal"
cmp -s -n "$size" listed.out waiting.out || fail "list: the log is not a prefix of the whole run's"
[ "$(tail -c 2 listed.out | od -An -c | tr -d ' ')" = '\r\n' ] ||
  fail "list: the log does not end with a whole line"

# Ignored at start (a job started in the background): the run goes on to
# its end.
env --ignore-signal=INT "$zuv" slow.inp ignored.out > out.txt < /dev/null &
pid=$!
wait_until 60 test -s ignored.out || fail "ignored: the event log did not grow"
kill -s INT "$pid" 2> /dev/null
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "ignored SIGINT: exit status $status"
cmp -s ignored.out whole.out || fail "ignored SIGINT: the event log differs"

# The console waiting for a command on a pipe: Ctrl-C shows a new prompt
# on a line of its own, the session goes on, and SIGTERM ends it.
crlf INTERAKT SLUZBY "1:100:100:20:1200:S1:kg" ZDROJE2 "5:1:15:R1" > console.inp
mkfifo commands
env --default-signal=INT,TERM,HUP "$zuv" console.inp < commands > console.txt &
pid=$!
exec 3> commands
shows() { [ "$(cat console.txt)" = "$(printf "$1")" ]; }
wait_until 30 shows ':' || fail "console: no prompt"
kill -s INT "$pid"
wait_until 30 shows ':\r\n:' || fail "console: Ctrl-C gave $(od -c console.txt)"
printf 't\n' >&3
wait_until 30 shows ':\r\n:0\r\n:' || fail "console: t after Ctrl-C gave $(od -c console.txt)"
kill -s TERM "$pid"
wait "$pid"
status=$?
exec 3>&-
[ "$status" = 143 ] || fail "console: SIGTERM gave exit status $status"
shows ':\r\n:0\r\n:\r\nChyba 143: prerusenie signalom SIGTERM\r' ||
  fail "console: SIGTERM gave $(od -c console.txt)"

[ $failed = 0 ] && echo "all signal checks passed"
exit $failed

#!/usr/bin/env bash
# Stop signals sent to real zuvlab processes, and Ctrl-C typed in a real
# terminal. Whatever the command, SIGINT, SIGTERM and SIGHUP end the work
# in progress (a run stops after its step, no further replication starts),
# standard output stays empty, standard error holds the one report naming
# the signal, the exit status is 128 + its number, and no output file is
# left behind: one that existed before is untouched, none is made, and no
# file being written stays beside it. A signal ignored when the program
# started stays ignored.
#
#   signals_test.sh ZUVLAB
# The terminal cases are skipped without tmux (in CI that fails).
#
# Every wait is for a state (the scenario read, the handlers in place, the
# process ended, a line on the screen); the limits on those waits are far
# beyond what the states take even on a busy machine, and only a fault
# reaches them. The pauses before a signal are a moment for the work to
# get going; the outcome does not depend on them.
set -u
zuvlab=$(realpath "$1")

work=$(mktemp -d "${TMPDIR:-/tmp}/zuvlab-signals.XXXXXX") || exit 2
socket="zuvlab-signals-$$-$RANDOM"
unset TMUX
T() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  if command -v tmux >/dev/null 2>&1; then T kill-server >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# shellcheck source=../support/process_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"

# A hundred thousand services without requests make every step slow, and
# a run of 30000 steps take minutes, far longer than any wait of this test:
# a run that ends at the signal was stopped inside, not finished. A short
# run has 50 steps and ten thousand services.
# scenario STEPS SERVICES [RESOURCES]: such a scenario on standard output,
# with RESOURCES more resource lines after the services.
scenario() {
  crlf SLUZBY "1:100:100:1:100:A:m" ZDROJE2 "5:1:0:R" "6:1:0:Q" \
       RIADENIE "0:$1" "2:1" "3:5" SLUZBY
  seq "$2" | sed 's/.*/0:0:0:0:0:Nic:ks\r/'
  if [ "${3:-0}" -gt 0 ]; then
    crlf ZDROJE2
    seq "$3" | sed 's/.*/7:1:1:P\r/'
  fi
}
scenario 30000 100000 > long.inp
scenario 50 10000 > short.inp
# Reading two hundred thousand resource lines is itself long work.
scenario 30000 100000 200000 > resources.inp

# disposition PID FIELD SIGNAL: whether process PID is zuvlab and SIGNAL
# (a name without SIG) is in its mask FIELD of /proc/PID/status: SigCgt for
# a handler in place, SigIgn for a signal ignored.
disposition() {
  local bit mask
  [ "$(readlink "/proc/$1/exe" 2> /dev/null)" = "$zuvlab" ] || return 1
  bit=$(kill -l "$3") || return 1
  mask=$(sed -n "s/^$2:[[:space:]]*//p" "/proc/$1/status" 2> /dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> (bit - 1)) & 1 ))
}
handling() { disposition "$1" SigCgt "$2"; }
# ended PID: whether process PID has ended (a zombie not yet waited for).
ended() { ! grep -q '^State:[[:space:]]*[^Z]' "/proc/$1/status" 2> /dev/null; }

# The files each case may write, made beforehand where they must survive.
reset_files() {
  rm -rf out svg ./.??* 2> /dev/null
  mkdir out
  echo before > out/s.csv
  echo before > out/log.txt
}

# A left-over file being written shows as a name that starts with a dot.
leftovers() { ls -A out | grep -v '^s.csv$\|^log.txt$'; }

# interrupt SIGNAL STATUS COMMAND...: COMMAND, its scenario (long.inp, or
# the file $feed names) read from the named pipe s.inp, gets SIGNAL once it
# has taken the scenario in, its handler of SIGNAL is in place and it has
# had a moment to go on: it is reading the scenario or running by then.
interrupt() {
  local signal=$1 want=$2
  shift 2
  reset_files
  rm -f s.inp
  mkfifo s.inp
  env --default-signal=INT,TERM,HUP "$zuvlab" "$@" > stdout.txt 2> stderr.txt &
  local pid=$!
  cat "${feed:-long.inp}" > s.inp
  wait_until 60 handling "$pid" "$signal" || fail "$*: no handler of SIG$signal"
  sleep 0.3
  kill -s "$signal" "$pid" 2> /dev/null || fail "$*: ended before SIG$signal"
  local ended=0
  wait_until 60 eval '! kill -0 $pid 2> /dev/null' && ended=1
  if [ $ended = 0 ]; then
    fail "$*: still running 60 s after SIG$signal"
    kill -KILL "$pid"
  fi
  wait "$pid"
  local status=$?
  [ "$status" = "$want" ] || fail "$* (SIG$signal): exit status $status, expected $want"
  [ -s stdout.txt ] && fail "$* (SIG$signal): printed $(head -c 200 stdout.txt)"
  [ "$(tr -d '\r' < stderr.txt)" = "Chyba $want: prerusenie signalom SIG$signal" ] ||
    fail "$* (SIG$signal): standard error: $(od -c stderr.txt | head -3)"
  [ "$(cat out/s.csv)" = before ] || fail "$* (SIG$signal): out/s.csv was changed"
  [ "$(cat out/log.txt)" = before ] || fail "$* (SIG$signal): out/log.txt was changed"
  [ -e out/r.html ] && fail "$* (SIG$signal): out/r.html was written"
  [ -n "$(leftovers)" ] && fail "$* (SIG$signal): left behind: $(leftovers)"
  [ -n "$(ls -A svg 2> /dev/null)" ] && fail "$* (SIG$signal): svg/ holds $(ls -A svg)"
}

# A single long run, with and without a horizon; replications on one and
# on several threads; a comparison; a report with its replications.
interrupt INT 130 stats s.inp --log out/log.txt
interrupt TERM 143 stats s.inp --until 1000000000000
interrupt HUP 129 replicate s.inp -n 100 --jobs 1 --out out/s.csv
interrupt TERM 143 replicate s.inp -n 100 --jobs 3 --out out/s.csv
interrupt INT 130 compare s.inp long.inp -n 50 --jobs 2
interrupt HUP 129 report s.inp -n 20 --jobs 2 -o out/r.html --svg svg
interrupt TERM 143 report s.inp -o out/r.html
# While two hundred thousand resource lines are read.
feed=resources.inp interrupt TERM 143 stats s.inp
feed=resources.inp interrupt HUP 129 replicate s.inp -n 10 --out out/s.csv

# SIGKILL cannot be caught, but it cannot leave a partial --out file either:
# the file of that name is untouched; only the file being written remains.
reset_files
"$zuvlab" replicate long.inp -n 100 --jobs 2 --out out/s.csv > /dev/null 2>&1 &
pid=$!
wait_until 120 eval 'ls -A out | grep -q "^\.s\.csv\."' || fail "SIGKILL: the --out file was not begun"
kill -KILL "$pid"
wait "$pid" 2> /dev/null
[ "$(cat out/s.csv)" = before ] || fail "SIGKILL: out/s.csv was changed"

# Ignored at start (a job started in the background): the work goes on to
# its end. The signal comes once zuvlab runs with it ignored, unless the
# work has ended by then.
env --ignore-signal=TERM "$zuvlab" replicate short.inp -n 4 --jobs 2 > stdout.txt 2> stderr.txt &
pid=$!
wait_until 60 eval 'disposition $pid SigIgn TERM || ended $pid' ||
  fail "ignored SIGTERM: zuvlab did not start"
kill -s TERM "$pid" 2> /dev/null
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "ignored SIGTERM: exit status $status, $(cat stderr.txt)"
grep -q "^Replikacie: 4[ ,]" stdout.txt || fail "ignored SIGTERM: $(head -c 300 stdout.txt)"

# --- Ctrl-C in a terminal ----------------------------------------------
if ! command -v tmux > /dev/null 2>&1; then
  echo "SKIPPED: the terminal cases (tmux is not installed, Debian package tmux)"
  [ "${CI:-}" = true ] && exit 1
  [ $failures -eq 0 ] && exit 77
  exit 1
fi

# The screen without trailing empty lines.
screen() { T capture-pane -p -J -t "$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# terminal NAME SHOWN COMMAND...: COMMAND in a terminal of its own gets
# Ctrl-C once its handler of SIGINT is in place, the screen shows SHOWN (a
# pattern) and a moment later.
terminal() {
  local name=$1 shown=$2
  shift 2
  reset_files
  rm -f "$name.pid"
  # The command takes the place of a shell that wrote its process id.
  printf 'bash -c '"'"'echo $$ > %s.pid; exec env --default-signal=INT "%s" %s'"'"'\necho "status $?"\nexec sleep 600\n' \
    "$name" "$zuvlab" "$*" > "$name.sh"
  T new-session -d -s "$name" -x 120 -y 20 -c "$work" "bash '$work/$name.sh'"
  wait_until 120 eval '[ -s $name.pid ] && handling $(cat $name.pid) INT' ||
    fail "$name: no handler of SIGINT"
  if [ -n "$shown" ]; then
    wait_until 120 eval 'screen $name | grep -q "$shown"' ||
      fail "$name: the screen does not show $shown"
  fi
  sleep 1
  T send-keys -t "$name" C-c
  wait_until 120 eval 'screen $name | grep -q "^status "' ||
    fail "$name: Ctrl-C did not end it"
  shown=$(screen "$name" | grep -v '^$')
  [ "$shown" = $'Chyba 130: prerusenie signalom SIGINT\nstatus 130' ] ||
    fail "$name: the screen after Ctrl-C shows: $(printf '%s' "$shown" | od -c | head -5)"
  [ "$(cat out/s.csv)" = before ] || fail "$name: out/s.csv was changed"
  [ -n "$(leftovers)" ] && fail "$name: left behind: $(leftovers)"
}
# Nothing shows while a single run goes on: the moment is the wait.
terminal until '' stats long.inp --until 1000000000000
terminal many 'replikacii' replicate short.inp -n 10000 --jobs 2 --out out/s.csv

[ $failures -eq 0 ] && echo "all zuvlab signal checks passed"
[ $failures -eq 0 ]

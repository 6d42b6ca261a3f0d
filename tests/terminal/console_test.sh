#!/usr/bin/env bash
# The console in a real terminal: zuv runs in interactive mode inside tmux,
# keys are typed with send-keys and the screen is read with capture-pane.
#
#   console_test.sh ZUV_BINARY FIXTURE_DIR
#
# Checks that the prompt ":" shows before any input, that Enter ends a
# command (and nothing happens before it), that the lines of a long advance
# reach the screen while the advance is still running, that they are the
# lines a piped run writes, that Ctrl-C ends an advance (with its revenue
# line) and drops a half-typed line, each time with the prompt back, and
# that Ctrl-D ends the run with exit status 0 and the cursor on a line of
# its own, after carrying out a last line that has no line end.
# Exit status 77 (skipped) when tmux is missing; in CI that fails.
set -u

zuv=$(realpath "$1")
fixtures=$(realpath "$2")

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIPPED: tmux is not installed (Debian package tmux)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

work=$(mktemp -d)
socket="zuv-terminal-$$-$RANDOM"
unset TMUX
T() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  T kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# The history holds a whole long advance.
echo 'set -g history-limit 50000' > "$work/tmux.conf"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The visible screen without trailing empty lines.
screen() { T capture-pane -p -J -t "$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
# The whole history of the pane.
history() { T capture-pane -p -J -S - -E - -t "$1"; }

# wait_for SESSION EXPECTED [SECONDS]: polls until the end of the screen is
# EXPECTED (lines compared whole, blanks collapsed).
wait_for() {
  local session=$1 expected=$2 limit=${3:-30}
  local want lines got deadline=$((SECONDS + limit))
  want=$(printf '%s\n' "$expected" | tr -s ' \t' ' ')
  lines=$(printf '%s\n' "$want" | wc -l)
  while :; do
    got=$(screen "$session" | tr -s ' \t' ' ' | tail -n "$lines")
    [ "$got" = "$want" ] && return 0
    if [ $SECONDS -ge $deadline ]; then
      fail "$session: the screen does not end with:"
      printf '%s\n' "$want" | sed 's/^/    | /'
      echo "  it shows:"
      screen "$session" | tail -n 12 | sed 's/^/    | /'
      return 1
    fi
    sleep 0.05
  done
}

# wait_exit SESSION: the exit status of the program in SESSION.
wait_exit() {
  local deadline=$((SECONDS + 30))
  while [ ! -s "$work/$1.status" ]; do
    if [ $SECONDS -ge $deadline ]; then
      echo timeout
      return
    fi
    sleep 0.05
  done
  cat "$work/$1.status"
}

# start SESSION SCENARIO: runs zuv on SCENARIO in a new session. The pane
# outlives the program, so that tmux shows its last output. bash, which
# Ctrl-C does not end while the program it waits for goes on, runs it.
start() {
  printf '"%s" "%s"\necho $? > "%s"\nexec sleep 600\n' "$zuv" "$2" \
    "$work/$1.status" > "$work/$1.sh"
  T new-session -d -s "$1" -x 120 -y 40 -c "$work" "bash '$work/$1.sh'"
}

# --- A long session ----------------------------------------------------
# Fifty thousand services without requests make every step slow enough to
# watch the lines of an advance arrive.
{
  cat "$fixtures/console.inp"
  echo SLUZBY
  seq 50000 | sed 's/.*/0:0:0:0:0:Nic:ks/'
} > "$work/long.inp"
start long long.inp

# Nothing but the prompt before any input.
wait_for long ":" && [ "$(screen long)" = ":" ] ||
  fail "long: the first screen is not the prompt alone"

# A typed letter does nothing until Enter: the q is taken back and the
# line that Enter ends is t.
T send-keys -t long q BSpace t Enter
wait_for long $':t\n0\n:'

# A long advance: its lines show while it runs. Each look at the screen
# before the advance has ended finds either no line of it yet (right after
# Enter, while the first step is being taken) or some of its lines.
T send-keys -t long "v 1000" Enter
early=0
partial=0
deadline=$((SECONDS + 60))
while :; do
  now=$(screen long)
  if printf '%s\n' "$now" | grep -q '^TRZBA: '; then break; fi
  if printf '%s\n' "$now" | grep -q '^ZAC cas: '; then
    partial=$((partial + 1))
  else
    early=$((early + 1))
  fi
  if [ $SECONDS -ge $deadline ]; then
    fail "long: the advance did not end"
    break
  fi
  sleep 0.02
done
wait_for long $':'
echo "looks at the screen during the advance: early=$early partial=$partial"
# A console that held the lines back until the next prompt would leave the
# screen without them for most of the advance.
if [ $((early + partial)) -lt 3 ]; then
  echo "note: the advance ended too quickly to watch it"
elif [ $early -gt $partial ]; then
  fail "long: the lines of the advance were held back (seen in $partial of $((early + partial)) looks)"
fi

# The screen shows what a piped run writes, in the same order.
printf 't\nv 1000\n' | "$zuv" "$work/long.inp" |
  tr -d '\r' | grep -E '^:?(ZAC|KON|TRZBA)' | sed 's/^://' |
  tr -s ' \t' ' ' > "$work/piped.txt"
history long | grep -E '^:?(ZAC|KON|TRZBA)' | sed 's/^://' |
  tr -s ' \t' ' ' > "$work/screen.txt"
[ "$(grep -c '^ZAC' "$work/piped.txt")" -gt 1000 ] ||
  fail "long: the advance wrote fewer lines than expected"
diff -q "$work/piped.txt" "$work/screen.txt" >/dev/null ||
  fail "long: the screen differs from the piped output: $(diff "$work/piped.txt" "$work/screen.txt" | head -5)"

# Ctrl-C during a long advance ends it after the step in progress: the
# revenue line of the stretch, the prompt, and t shows a clock short of
# the advance's end.
T send-keys -t long "v 30000" Enter
wait_for_line() {
  local deadline=$((SECONDS + 60))
  until screen long | grep -q "$1"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.02
  done
}
wait_for_line '^ZAC cas: 1[0-9][0-9][0-9] ' || fail "long: the advance shows no lines"
T send-keys -t long C-c
wait_for_line 'TRZBA: [0-9]*\.[0-9][0-9]$' || fail "long: Ctrl-C gave no revenue line"
wait_for long ':' 30
T send-keys -t long t Enter
wait_for_line '^[0-9][0-9]*$' || fail "long: t after Ctrl-C did not answer"
clock=$(screen long | tail -n 2 | head -n 1)
{ [ "$clock" -gt 1000 ] && [ "$clock" -lt 31000 ]; } 2>/dev/null ||
  fail "long: the clock after Ctrl-C is '$clock', not inside the advance"
wait_for long $':t\n'"$clock"$'\n:'

# Ctrl-C at the prompt drops what was typed; the next line is a command of
# its own (x alone would get "zadaj: h").
T send-keys -t long x
wait_for long ':x'
T send-keys -t long C-c
T send-keys -t long t Enter
wait_for long $':x^C\n:t\n'"$clock"$'\n:'

# Ctrl-D at the prompt ends the run like q: nothing more, exit status 0,
# and the cursor at the start of a line of its own for the shell.
T send-keys -t long C-d
status=$(wait_exit long)
[ "$status" = 0 ] || fail "long: Ctrl-D ended the run with status $status"
wait_for long $':t\n'"$clock"$'\n:' 1
[ "$(T display-message -p -t long '#{cursor_x}')" = 0 ] ||
  fail "long: after Ctrl-D the cursor is not at the start of a line"

# --- A last line without Enter -----------------------------------------
# Ctrl-D after a typed t hands over the line without its end; the second
# Ctrl-D ends the input. The t is still carried out.
start short "$fixtures/console.inp"
wait_for short ":"
T send-keys -t short t C-d
T send-keys -t short C-d
wait_for short $':t0\n:'
status=$(wait_exit short)
[ "$status" = 0 ] || fail "short: the end of input gave status $status"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all terminal checks passed"

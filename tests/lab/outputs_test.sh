#!/usr/bin/env bash
# What zuvlab's output files become on a real file system: a link named as
# an output stays a link and the file it leads to is replaced (on another
# file system too), /dev/stdout is standard output whatever it is, the
# replaced file keeps its owner and its permissions but setuid, and a
# failure of standard output leaves every file as it was. A stop signal
# while a named pipe is opened ends the command as the signal, and one
# that comes while the complete report is still being written changes
# nothing.
#   outputs_test.sh ZUVLAB
set -u
zuvlab=$(realpath "$1")
# shellcheck source=../support/shell_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/shell_test.sh"
# shellcheck source=../support/process_test.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"
cd "$work" || exit 2

crlf SLUZBY "1:100:300:10:1200:Strihanie:ks" ZDROJE2 "5:1:15:Pomaly" \
     RIADENIE "0:600" "3:1" > s.inp
"$zuvlab" replicate s.inp -n 3 > report.txt || fail "replicate: status $?"
"$zuvlab" replicate s.inp -n 3 --out expected.csv > /dev/null || fail "replicate --out: status $?"

# out_to NAME: replicate's --out written to NAME; its report must be the
# plain one.
out_to() {
  "$zuvlab" replicate s.inp -n 3 --out "$1" > stdout.txt 2> stderr.txt ||
    fail "--out $1: status $?, $(cat stderr.txt)"
  cmp -s stdout.txt report.txt || fail "--out $1: the report differs"
}
# is_new FILE: FILE holds the replications.
is_new() { cmp -s "$1" expected.csv || fail "$1 is not the --out file: $(head -c 80 "$1" 2> /dev/null)"; }
# leftovers DIR: a file being written that stayed (its name starts with a dot).
leftovers() { ls -A "$1" | grep '^\.' ; }

# --- Links: the link stays, the file it leads to is replaced -----------
mkdir sub
echo before > sub/real.csv
ln -s sub/real.csv relative.csv
ln -s "$work/sub/real.csv" absolute.csv
ln -s relative.csv chained.csv
ln -s made.csv dangling.csv
for link in relative.csv absolute.csv chained.csv; do
  echo before > sub/real.csv
  out_to "$link"
  [ -L "$link" ] || fail "$link is no longer a link"
  is_new sub/real.csv
done
out_to dangling.csv
[ -L dangling.csv ] || fail "dangling.csv is no longer a link"
is_new made.csv
[ -z "$(leftovers . ; leftovers sub)" ] || fail "left behind: $(leftovers . ; leftovers sub)"

# A link to a file on another file system: the file is written beside its
# target, so that the rename stays on one file system.
other=""
for place in /dev/shm "${XDG_RUNTIME_DIR:-}"; do
  if [ -n "$place" ] && [ -d "$place" ] && [ -w "$place" ] &&
     [ "$(stat -c %d "$place")" != "$(stat -c %d .)" ]; then
    other=$(mktemp -d "$place/zuvlab-outputs.XXXXXX") && break
  fi
done
if [ -n "$other" ]; then
  echo before > "$other/far.csv"
  ln -s "$other/far.csv" far.csv
  out_to far.csv
  [ -L far.csv ] || fail "far.csv is no longer a link"
  is_new "$other/far.csv"
  [ -z "$(leftovers "$other")" ] || fail "left behind: $(leftovers "$other")"
  rm -rf "$other"
else
  echo "note: no second file system: the link across file systems is not tried"
fi

# --- /dev/stdout: standard output, a file or a pipe --------------------
"$zuvlab" replicate s.inp -n 3 --out /dev/stdout > both.txt 2> stderr.txt ||
  fail "--out /dev/stdout to a file: status $?, $(cat stderr.txt)"
cat expected.csv report.txt | cmp -s - both.txt || fail "--out /dev/stdout to a file: $(head -c 200 both.txt)"
"$zuvlab" replicate s.inp -n 3 --out /dev/stdout 2> stderr.txt | cat > piped.txt
cmp -s both.txt piped.txt || fail "--out /dev/stdout to a pipe: $(cat stderr.txt)"

# --- Permissions and owner ---------------------------------------------
# mode BEFORE AFTER [UMASK]: a file of mode BEFORE (none: no file) replaced
# under UMASK has mode AFTER.
mode() {
  rm -f m.csv
  if [ "$1" != none ]; then
    echo before > m.csv
    chmod "$1" m.csv
  fi
  (umask "${3:-022}" && out_to m.csv)
  [ "$(stat -c %a m.csv)" = "$2" ] || fail "mode $1 under umask ${3:-022}: $(stat -c %a m.csv), expected $2"
}
mode 600 600
mode 640 640 077
mode 4755 755
mode 2775 775
mode none 644
mode none 640 027
if [ "$(id -u)" = 0 ]; then
  echo before > owned.csv
  chown 65534:65534 owned.csv
  out_to owned.csv
  [ "$(stat -c %u:%g owned.csv)" = 65534:65534 ] ||
    fail "owner 65534:65534 became $(stat -c %u:%g owned.csv)"
else
  echo "note: not root: a file of another owner is not tried"
fi

# --- Standard output failing: no file is replaced ----------------------
echo before > log.txt
echo before > o.csv
"$zuvlab" stats s.inp --log log.txt > /dev/full 2> stderr.txt
status=$?
[ $status = 101 ] || fail "stats to /dev/full: status $status"
"$zuvlab" replicate s.inp -n 3 --out o.csv > /dev/full 2> stderr.txt
status=$?
[ $status = 101 ] || fail "replicate to /dev/full: status $status"
[ "$(cat log.txt) $(cat o.csv)" = "before before" ] || fail "standard output failed, yet a file was replaced"
[ -z "$(leftovers .)" ] || fail "left behind: $(leftovers .)"

# --- A stop signal while a named pipe is opened ------------------------
# Once zuvlab's handler is set (/proc says that the process is zuvlab and
# catches the signal; the shell's child catches it too, before the exec),
# SIGTERM comes until the program ends: one that came just before the open
# began leaves the open waiting for the next.
caught_term() {
  local mask
  [ "$(readlink "/proc/$1/exe" 2> /dev/null)" = "$zuvlab" ] || return 1
  mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2> /dev/null)
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}
for args in "stats pipe" "replicate s.inp -n 3 --out pipe"; do
  rm -f pipe
  mkfifo pipe
  # shellcheck disable=SC2086
  env --default-signal=TERM "$zuvlab" $args > stdout.txt 2> stderr.txt &
  pid=$!
  wait_until 20 caught_term "$pid" || fail "$args: SIGTERM is not caught"
  for _ in $(seq 400); do
    kill -TERM "$pid" 2> /dev/null || break
    sleep 0.05
  done
  wait "$pid"
  status=$?
  [ $status = 143 ] || fail "$args: SIGTERM at the named pipe's open: status $status"
  [ "$(tr -d '\r' < stderr.txt)" = "Chyba 143: prerusenie signalom SIGTERM" ] ||
    fail "$args: standard error: $(cat stderr.txt)"
done

# --- A stop signal while the complete report waits in a full pipe ------
# A scenario of 3000 services prints far more than a pipe holds: the
# report's write waits for its reader, and SIGTERM comes meanwhile.
{
  crlf SLUZBY
  seq 3000 | sed 's/.*/&:100:300:10:1200:Sluzba &:ks\r/'
  crlf ZDROJE2 "5:1:15:Pomaly" RIADENIE "0:60" "3:1"
} > wide.inp
"$zuvlab" stats wide.inp > wide.txt || fail "stats wide.inp: status $?"
if [ "$(stat -c %s wide.txt)" -lt 1000000 ]; then
  fail "wide.inp prints only $(stat -c %s wide.txt) bytes"
fi
rm -f pipe
mkfifo pipe
"$zuvlab" stats wide.inp > pipe 2> stderr.txt &
pid=$!
exec 3< pipe
writing() { grep -q pipe_write "/proc/$pid/wchan" 2> /dev/null; }
if wait_until 60 writing; then
  kill -TERM "$pid"
  cat <&3 > got.txt
  exec 3<&-
  wait "$pid"
  status=$?
  [ $status = 0 ] || fail "SIGTERM while the report is written: status $status, $(cat stderr.txt)"
  cmp -s got.txt wide.txt || fail "SIGTERM while the report is written: the report differs"
else
  exec 3<&-
  wait "$pid"
  echo "note: /proc does not show a wait in a pipe: the signal during the report is not tried"
fi

finish

#!/usr/bin/env bash
# A file that zuvlab replaces (--out) keeps what it was: its permissions,
# and a symbolic link stays a link to the file that gets the new bytes,
# wherever that file lies. A file made anew takes what the umask allows.
#   output_replacement_test.sh ZUVLAB SCENARIO
set -u
zuvlab=$1 scenario=$2
. "$(dirname "$0")/../support/shell_test.sh"
cd "$work" || exit 1
mkdir there here

# replace UMASK MODE LINK EXPECTED: with umask UMASK, replicate --out into
# here/out.csv, which is a file of MODE (none: missing), or with LINK
# "link" a symbolic link to there/out.csv of MODE; EXPECTED is the mode of
# the file written.
replace() {
  local mask=$1 mode=$2 link=$3 expected=$4 file=here/out.csv what="umask $1, mode $2, $3"
  rm -f here/out.csv there/out.csv
  if [ "$link" = link ]; then
    ln -s ../there/out.csv here/out.csv
    file=there/out.csv
  fi
  if [ "$mode" != none ]; then
    echo old > "$file"
    chmod "$mode" "$file"
  fi
  if ! (umask "$mask" && "$zuvlab" replicate "$scenario" -n 2 --out here/out.csv) > /dev/null; then
    fail "$what: zuvlab failed"
    return
  fi
  if [ "$link" = link ]; then
    [ -L here/out.csv ] || fail "$what: the link was replaced by a file"
    [ "$(readlink here/out.csv)" = ../there/out.csv ] || fail "$what: the link points elsewhere"
  fi
  [ -f "$file" ] && [ ! -L "$file" ] || fail "$what: $file is not a plain file"
  grep -q '^# end: 2$' "$file" || fail "$what: $file does not hold the new rows"
  local got
  got=$(stat -c %a "$file")
  [ "$got" = "$expected" ] || fail "$what: mode $got, not $expected"
  # Nothing left beside it.
  local left
  left=$(ls -A here there | grep -c '^\.')
  [ "$left" = 0 ] || fail "$what: files being written left behind: $(ls -A here there)"
}

#       umask  mode  link    expected
replace 022    none  plain   644
replace 077    none  plain   600
replace 022    600   plain   600
replace 077    640   plain   640
replace 022    755   plain   755
replace 022    600   link    600
replace 077    644   link    644
finish

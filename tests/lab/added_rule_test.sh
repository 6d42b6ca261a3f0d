#!/usr/bin/env bash
# One arrival rule added to the table of rules (key 4:2, --arrivals stub: a
# request every mean gap seconds) reaches check, stats, replicate and the
# replication files of a zuvlab built with it; the plain zuvlab refuses it.
#
#   added_rule_test.sh ZUVLAB_WITH_RULE ZUVLAB SCENARIO
set -u
added=$1
plain=$2
scenario=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/zuv-added-rule.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
has() {
  grep -q -- "$2" "$3" || { fail "$1: no '$2' in"; cat "$3"; }
}

# The scenario with key 4:2 in place of 4:1, and with 4:3, which no row takes.
sed 's/^4:1\r\{0,1\}$/4:2/' "$scenario" > stub.inp
sed 's/^4:1\r\{0,1\}$/4:3/' "$scenario" > unknown.inp
grep -q '^4:2$' stub.inp || fail "the scenario has no line 4:1"

# check: 4:2 is a rule, 4:3 is not, and its finding names the table's values.
"$added" check stub.inp > check.out
grep -q 'kluc riadenia 4' check.out && fail "check refuses 4:2: $(cat check.out)"
"$added" check unknown.inp > unknown.out
has "check 4:3" "kluc riadenia 4 ma hodnotu 3, nie 0, 1 ani 2" unknown.out
"$plain" check stub.inp > plain.out
has "plain check 4:2" "kluc riadenia 4 ma hodnotu 2, nie 0 ani 1" plain.out
"$added" check "$scenario" --arrivals stub > option.out
[ $? -le 1 ] || fail "check --arrivals stub"

# stats: haircuts every 900 s and colourings every 4800 s, before the
# last step's end at 28800 s.
"$added" stats stub.inp --format csv --table services > stats.csv || fail "stats"
has "stats arrivals" '^1,Strihanie,ks,31,' stats.csv
has "stats arrivals" '^2,Farbenie,g,5,' stats.csv
"$added" stats "$scenario" --arrivals stub --format csv --table services > chosen.csv || fail "stats --arrivals"
cmp -s stats.csv chosen.csv || fail "--arrivals stub differs from key 4:2"

# replicate and its file: the option recorded, the file merged again.
"$added" replicate "$scenario" -n 3 --arrivals stub --out stub.csv > replicate.out ||
  fail "replicate"
has "replication file" '^# options: -n 3 --seed-from 1 --arrivals stub$' stub.csv
"$added" merge stub.csv > merge.out || fail "merge of the stub's file"
"$plain" merge stub.csv > plain_merge.out 2> plain_merge.err && fail "plain merge took --arrivals stub"

# The plain zuvlab knows no such rule.
"$plain" stats "$scenario" --arrivals stub > plain.out 2> plain.err
[ $? -eq 2 ] || fail "plain zuvlab took --arrivals stub"
has "plain usage" "chce poisson alebo step, nie 'stub'" plain.err
"$added" stats "$scenario" --arrivals other > other.out 2> other.err
has "usage" "chce stub, poisson alebo step, nie 'other'" other.err

[ $failures -eq 0 ] && echo "the added rule reaches every command"
exit $((failures > 0))

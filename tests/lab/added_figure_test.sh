#!/usr/bin/env bash
# One entry added to the table of figures reaches every output of a zuvlab
# built with it: the stats report in text, CSV and JSON, the summaries of
# replicate and merge, the replication files and compare. A replication file
# of the plain zuvlab is refused by it with a line that names the figure,
# and the other way round.
#
#   added_figure_test.sh ZUVLAB_WITH_FIGURE ZUVLAB SCENARIO
set -u
added=$1
plain=$2
scenario=$3
variant=$(dirname "$scenario")/kadernictvo_2.inp

work=$(mktemp -d "${TMPDIR:-/tmp}/zuv-added-figure.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# has WHAT PATTERN FILE: the file has a line matching the pattern.
has() {
  grep -q -- "$2" "$3" || { fail "$1: no '$2' in"; cat "$3"; }
}

words='cakajuce na zaciatok'
key=waiting_per_start

"$added" stats "$scenario" > text.out || fail "stats"
has "stats text" "^$words\$" text.out
has "stats text" '^1 Strihanie  *0\.06$' text.out
"$added" stats "$scenario" --format csv --table services > stats.csv || fail "stats csv"
has "stats csv" "^code,name,unit,.*,system_time_mean,$key\$" stats.csv
"$added" stats "$scenario" --format json > stats.json || fail "stats json"
has "stats json" "\"$key\": 0.0555" stats.json

"$added" replicate "$scenario" -n 4 --out new.csv > replicate.out || fail "replicate"
has "replicate text" "^  $words  " replicate.out
has "replication file" ",service_2_system_time_mean,service_2_$key,resource_10_started," new.csv
"$added" replicate "$scenario" -n 4 --format json > replicate.json || fail "replicate json"
has "replicate json" "\"$key\": {" replicate.json
"$added" merge new.csv --format csv > merge.csv || fail "merge"
has "merge csv" "^service,1,$key,4," merge.csv

"$added" compare "$scenario" "$variant" -n 4 > compare.out || fail "compare"
has "compare text" "^  $words  " compare.out
"$added" compare "$scenario" "$variant" -n 4 --format csv > compare.csv || fail "compare csv"
has "compare csv" ",service,1,$key,4," compare.csv

# Files of the other build: refused with status 2 and the figure named.
"$plain" replicate "$scenario" -n 4 --out old.csv > /dev/null || fail "plain replicate"
"$added" merge old.csv > /dev/null 2> old.err
[ $? -eq 2 ] || fail "a file without the figure was merged"
has "refusal" "old.csv: subor ma ine ukazovatele, nez pozna tato verzia zuvlab (chyba stlpec service_1_$key)" old.err
"$plain" merge new.csv > /dev/null 2> new.err
[ $? -eq 2 ] || fail "a file with a figure more was merged"
has "refusal" "new.csv: subor ma ine ukazovatele, nez pozna tato verzia zuvlab (navyse je stlpec service_1_$key)" new.err

# Without the figure in its table, the plain build shows none of it.
"$plain" stats "$scenario" --format csv --table services | grep -q "$key" &&
  fail "the plain build has the figure"

exit $((failures > 0))

#!/usr/bin/env bash
# zuvlab over what a new user writes and what a large run gives:
# - lines that run otherwise than written (a decimal comma in a wage, a
#   price of 15O0, a blank line closing the control section) are warned of
#   on standard error by every command that runs the scenario, which still
#   runs as zuv runs it;
# - names in UTF-8 reach JSON, CSV and the report as written, when the
#   whole file is UTF-8;
# - a warm-up at or past the end of the scenario's own run, and money
#   beyond what adds up exactly, are refused;
# - a large run's revenue is exact to the ten-thousandth (zuv's TRZBA keeps
#   11 significant digits) and its text columns stay apart;
# - zuvlab's diagnostics end in LF, zuv's in CR LF.
#
#   input_test.sh ZUVLAB ZUV
#
# Exit status 77 (skipped) when python3 is missing, but 1 when CI=true.
set -u

zuvlab=$(realpath "$1")
zuv=$(realpath "$2")

# shellcheck source=../support/shell_test.sh
source "$(dirname "$0")/../support/shell_test.sh"
need_tools python3:python3
cd "$work" || exit 1

run() {
  "$zuvlab" "$@" >out 2>err
  status=$?
}

# The salon of by_hand.inp in short: a request every 10 s, Jana's 25 s.
salon() {
  printf '%s\n' SLUZBY "1:100:100:10:$1:Strih:ks" ZDROJE2 "10:1:25:Jana" \
    RIADENIE "0:61" "2:10" "3:7" NAKLADY "10:$2"
}

# --- Warnings of what runs otherwise than written, by every command that
# runs the scenario; the figures are zuv's reading of the file.
salon 1500 8,50 >comma.inp
salon 15O0 8.50 >letter.inp
{ salon 1500 8.50; echo RIADENIE; echo; } >blank.inp
salon 1500 12345678901234567890 >huge.inp
while read -r file line says key want; do
  for command in "stats $file" "stats $file --format json" "replicate $file -n 2" \
                 "compare $file $file -n 2" "report $file -o r.html" \
                 "warmup $file --until 600 -n 2"; do
    # shellcheck disable=SC2086
    run $command
    [ $status -eq 0 ] || fail "$command: status $status, $(cat err)"
    grep -q "^zuvlab: $file: riadok $line: upozornenie: .*$says" err ||
      fail "$command: no warning of line $line: $(cat err)"
  done
  run stats "$file" --format json
  python3 -c "
import json, sys
run = json.load(open('out'))
sys.exit(run['$key'] != $want)" || fail "stats $file: $key is not $want: $(cat out)"
done <<'EOF'
comma.inp 10 desatinna.ciarka costs 0
letter.inp 2 pole.5.(cena).nie.je.cislo:.'15O0' revenue 0
blank.inp 12 prazdny.riadok.v.casti.RIADENIE elapsed 0
huge.inp 10 su.nad.2500000 costs 0
EOF
# A clean file, and a finding that changes nothing of the run, warn of
# nothing.
salon 1500 8.50 >clean.inp
grep -v '^3:' clean.inp >unseeded.inp
for file in clean.inp unseeded.inp; do
  run stats "$file"
  [ $status -eq 0 ] && [ ! -s err ] || fail "stats $file: status $status, $(cat err)"
done

# --- Names in UTF-8 read as written, in every output.
# A name is kept to 20 bytes: the cut splits the last character of the
# second resource's, which is left out whole.
printf '%s\n' SLUZBY '1:100:100:10:1500:Strihanie účesu:ks' ZDROJE2 '10:1:25:Žofia' \
  '11:1:25:Jana567890123456789á' RIADENIE 0:61 2:10 3:7 >utf8.inp
run check utf8.inp
grep -q '^utf8.inp: cely subor je platne UTF-8: zuvlab cita nazvy a jednotky v UTF-8' out ||
  fail "check utf8.inp: $(cat out)"
"$zuvlab" stats utf8.inp --format json >utf8.json &&
  "$zuvlab" stats utf8.inp --format csv --table services >utf8.csv &&
  "$zuvlab" stats utf8.inp --format csv --table resources >>utf8.csv &&
  "$zuvlab" stats utf8.inp >utf8.txt &&
  "$zuvlab" report utf8.inp -o utf8.html 2>/dev/null || fail "utf8.inp: a command failed"
python3 - <<'EOF' || fail "names in UTF-8"
import csv, json, sys
service, resource = "Strihanie \u00fa\u010desu", "\u017dofia"
bad = []
data = json.load(open("utf8.json", encoding="utf-8"))
if data["services"][0]["name"] != service or data["resources"][0]["name"] != resource or \
        data["resources"][1]["name"] != "Jana567890123456789":
    bad.append(f"json: {data['services'][0]['name']!r}, {data['resources'][0]['name']!r}")
rows = list(csv.reader(open("utf8.csv", encoding="utf-8", newline="")))
if not any(service in row for row in rows) or not any(resource in row for row in rows):
    bad.append("csv")
text = open("utf8.txt", encoding="utf-8").read()
if "1 " + service not in text or "10 " + resource not in text:
    bad.append("text")
page = open("utf8.html", encoding="utf-8").read()
if service not in page or resource not in page:
    bad.append("report")
for line in bad:
    print("  ", line)
sys.exit(1 if bad else 0)
EOF

# --- Refused: a warm-up at or past the end of the scenario's own run (the
# time target 61 in steps of 10 ends at 60), money beyond exact sums, and
# a ranking by Slovak words names the key to use.
usage() {
  run "$@"
  [ $status -eq 2 ] && [ ! -s out ] && [ "$(wc -l <err)" -eq 1 ] ||
    fail "zuvlab $*: status $status, $(cat err)"
}
for warmup in 60 61 100000; do
  usage stats clean.inp --warmup $warmup
  grep -q "^zuvlab stats: --warmup musi byt mensie ako koniec behu: scenar konci v case 60 s" err ||
    fail "stats --warmup $warmup: $(cat err)"
  usage replicate clean.inp -n 2 --warmup $warmup
  usage compare clean.inp clean.inp -n 2 --warmup $warmup
  usage report clean.inp -o r2.html --warmup $warmup
done
run stats clean.inp --warmup 59
[ $status -eq 0 ] || fail "stats --warmup 59: status $status"
# With an action budget each run decides its end: nothing to refuse.
sed 's/^0:61$/1:3/' clean.inp >budget.inp
run stats budget.inp --warmup 60
[ $status -eq 0 ] || fail "stats budget.inp --warmup 60: status $status, $(cat err)"
for cost in 10=1e300 10=2500000.01 10=1e400 10=nan; do
  usage stats clean.inp --cost $cost
done
run stats clean.inp --cost 10=2500000 --format json
python3 -c "import json,sys; sys.exit(json.load(open('out'))['costs'] != 2500000 * 60 / 3600)" ||
  fail "--cost 10=2500000: $(cat out)"
usage compare clean.inp clean.inp -n 2 --best zisk
grep -q "(zisk je ukazovatel profit)" err || fail "--best zisk: $(cat err)"

# --- A large run: a start every step of 1 s, 655.35 m at 655.33 each.
printf '%s\r\n' SLUZBY 1:65535:65535:1:65533:A:m ZDROJE2 5:1:0:R 6:1:0:Q RIADENIE 0:30000 2:1 \
  3:5 >large.inp
"$zuv" large.inp large.out </dev/null >/dev/null || fail "zuv large.inp failed"
run stats large.inp --format json
python3 -c "
import json, sys
run = json.load(open('out'))
started = run['services'][0]['started']
# Each start earns 65535 x 65533 ten-thousandths, exactly.
sys.exit(round(run['revenue'] * 10000) != started * 65535 * 65533)" ||
  fail "large.inp: the revenue is not exact: $(head -c 300 out)"
run stats large.inp
revenue=$(python3 -c "
import json, subprocess, sys
run = json.loads(subprocess.run([sys.argv[1], 'stats', 'large.inp', '--format', 'json'],
                                capture_output=True).stdout)
print(f\"{run['services'][0]['started'] * 65535 * 65533 / 10000:.2f}\")" "$zuvlab")
grep -q "^1 A  *[0-9][0-9]*  *[0-9][0-9]*  *[0-9][0-9]*  *[0-9][0-9]* $revenue$" out ||
  fail "large.inp: the counts row: $(grep '^1 A' out | head -1)"
# zuv's TRZBA line keeps 11 significant digits of the same sum.
grep -q "^TRZBA: ${revenue%???}\.00"$'\r'"\$" large.out ||
  fail "large.inp: zuv's TRZBA: $(grep TRZBA large.out | tail -1)"

# --- zuvlab's diagnostics end in LF, zuv's in CR LF.
run stats missing.inp
[ $status -eq 2 ] && [ "$(cat err)" = "Chyba 2: subor sa neda otvorit: missing.inp" ] &&
  ! grep -q $'\r' err || fail "stats missing.inp: $(od -c err | head -3)"
"$zuv" missing.inp >zuv.err 2>&1 </dev/null
grep -q $'^Chyba 2: subor sa neda otvorit: missing.inp\r$' zuv.err || fail "zuv missing.inp"

finish

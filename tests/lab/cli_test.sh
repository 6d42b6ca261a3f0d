#!/usr/bin/env bash
# zuvlab stats and check from the command line:
# - the figures of a run worked out by hand (by_hand.inp says how), every
#   one of them, in the JSON output;
# - --log writes zuv's event log byte for byte, for every batch scenario of
#   examples/ and bench/scenarios/, and a costs section (NAKLADY) changes
#   nothing that zuv writes for them;
# - names with commas, quotes and bytes above 127 survive Python's csv and
#   json modules;
# - each CSV column of replicate, merge and compare is the JSON key of the
#   same name;
# - check names the mistakes of mistakes.inp by line, says nothing of a clean
#   scenario, and exits 0, 1 or 2 (a file that cannot be read);
# - every command's --help as help.expected holds it, usage errors
#   (status 2, a short hint on standard error, nothing on standard output).
#
#   cli_test.sh ZUVLAB ZUV SOURCE_DIR
#
# Exit status 77 (skipped) when python3 is missing, but 1 when CI=true,
# where .ci/run installs it.
set -u

zuvlab=$(realpath "$1")
zuv=$(realpath "$2")
source_dir=$(realpath "$3")
here=$source_dir/tests/lab

# shellcheck source=../support/shell_test.sh
source "$(dirname "$0")/../support/shell_test.sh"
need_tools python3:python3
cd "$work" || exit 1

# Runs zuvlab with the given arguments; sets status and leaves out and err.
run() {
  "$zuvlab" "$@" >out 2>err
  status=$?
}

# --- The run worked out by hand.
cp "$here/by_hand.inp" .
run stats by_hand.inp --format json
[ $status -eq 0 ] || fail "stats by_hand.inp: status $status"
python3 - out "$here/by_hand.json" <<'EOF' || fail "stats by_hand.inp: the figures"
import json, re, sys
got = json.load(open(sys.argv[1], encoding="utf-8"))
# A fraction "80/60" in the figures is the double that 80 / 60 gives.
want = json.loads(re.sub(r'"(\d+)/(\d+)"', lambda m: repr(int(m[1]) / int(m[2])),
                         open(sys.argv[2], encoding="utf-8").read()))
bad = []
if got.pop("scenario") != "by_hand.inp":
    bad.append("scenario")
run_keys = ("seed", "elapsed", "steps", "revenue", "costs", "profit", "closing_overtime",
            "notice")
for key in run_keys:
    if got.get(key) != want[key]:
        bad.append(f"{key}: {got.get(key)!r}, expected {want[key]!r}")
for part in ("services", "resources"):
    if len(got[part]) != len(want[part]):
        bad.append(f"{part}: {len(got[part])} rows")
        continue
    for g, w in zip(got[part], want[part]):
        if list(g) != list(w):
            bad.append(f"{part} {w['name']}: keys {list(g)}")
        for key in w:
            if g.get(key) != w[key]:
                bad.append(f"{part} {w['name']} {key}: {g.get(key)!r}, expected {w[key]!r}")
if set(got) != {*run_keys, "services", "resources"}:
    bad.append(f"keys {sorted(got)}")
for line in bad:
    print("  ", line)
sys.exit(1 if bad else 0)
EOF
# The same run with another seed: nothing is drawn that matters.
run stats by_hand.inp --format json --seed 65535
python3 -c '
import json, re, sys
a = json.load(open("out"))
b = json.loads(re.sub(r"\"(\d+)/(\d+)\"", lambda m: repr(int(m[1]) / int(m[2])),
                      open(sys.argv[1]).read()))
del a["scenario"], a["seed"], b["seed"]
sys.exit(a != b)' "$here/by_hand.json" || fail "stats by_hand.inp --seed 65535: other figures"
# --cost replaces Monika's 30.00 an hour by 60.00 (1.00 over 60 s); with
# --within 10 only R1's wait of 0 is within the level: 1 of 6. A malformed
# --cost, a code no resource has, a code twice and a negative level are
# usage errors.
run stats by_hand.inp --format json --cost 20=60 --within 10
python3 -c '
import json, sys
a = json.load(open("out"))
got = (a["costs"], a["profit"], a["resources"][1]["cost"], a["services"][0]["within_share"])
sys.exit(got != (6.25, 23.75, 1.0, 1 / 6))' || fail "stats by_hand.inp --cost --within: $(cat out)"
for bad in "--cost 20" "--cost x=1" "--cost 20=-1" "--cost 20=1,5" "--cost 99=1" \
           "--cost 20=1 --cost 20=2" "--within -1"; do
  run stats by_hand.inp $bad
  [ $status -eq 2 ] && grep -q "(pomoc: zuvlab stats --help)" err ||
    fail "stats by_hand.inp $bad: status $status, $(cat err)"
done

# Run longer, the queue grows steadily whatever the seed (a request every
# 10 s, Jana starts one every 30 s), so the warm-up rule drops as much as
# it may: 9 of the 19 batches of 5 steps of 10 s, given in seconds.
run warmup by_hand.inp --until 1000 -n 2
[ $status -eq 0 ] && grep -q '^Pravidlo MSER-5 (White 1997): zahrievanie 450 s (45 krokov),' out &&
  grep -q '^Pouzitie: --until 1000 --warmup 450$' out || fail "warmup by_hand.inp: $(head -4 out)"

# --- --log against zuv, byte for byte.
compared=0
for scenario in "$source_dir"/examples/*.inp "$source_dir"/bench/scenarios/*.inp; do
  grep -q '^INTERAKT' "$scenario" && continue  # zuv would run it at the console
  name=$(basename "$scenario" .inp)
  cp "$scenario" "$name.inp"
  "$zuv" "$name.inp" "$name.zuv" </dev/null >"$name.zuv.stdout" 2>&1 ||
    fail "$name: zuv failed"
  run stats "$name.inp" --log "$name.lab" --format csv
  [ $status -eq 0 ] || fail "$name: zuvlab stats --log: status $status"
  cmp -s "$name.zuv" "$name.lab" || fail "$name: the event log differs from zuv's"
  # A costs section changes nothing that zuv writes: the file without its
  # NAKLADY sections, and with one before the control section and one at
  # the end, give the same event log and the same standard output.
  awk '/^(SLUZBY|ZDROJE1|ZDROJE2|RIADENIE)$/ { costs = 0 }
       /^NAKLADY$/ { costs = 1; next }
       !costs' "$scenario" >"$name.bare.inp"
  awk '/^RIADENIE$/ && !done { print "NAKLADY"; print "10:9.50"; print "S 1:0.25"; print ""; done = 1 }
       { print }
       END { print "NAKLADY"; print "20:12"; print "S 2:-1" }' "$name.bare.inp" >"$name.costs.inp"
  for variant in bare costs; do
    "$zuv" "$name.$variant.inp" "$name.$variant.zuv" </dev/null >"$name.$variant.stdout" 2>&1 ||
      fail "$name.$variant: zuv failed"
  done
  cmp -s "$name.zuv" "$name.bare.zuv" && cmp -s "$name.zuv" "$name.costs.zuv" &&
    cmp -s "$name.zuv.stdout" "$name.bare.stdout" && cmp -s "$name.zuv.stdout" "$name.costs.stdout" ||
    fail "$name: a costs section changes what zuv writes"
  rm -f "$name.zuv" "$name.lab" "$name".bare.* "$name".costs.*
  compared=$((compared + 1))
done
[ $compared -ge 4 ] || fail "--log: only $compared scenarios compared"

# --- Names through CSV and JSON.
cp "$here/names.inp" .
run stats names.inp --format csv
[ $status -eq 0 ] && [ ! -s err ] || fail "stats --format csv: status $status, $(cat err)"
run stats names.inp --format json
[ $status -eq 0 ] && [ ! -s err ] || fail "stats --format json: status $status, $(cat err)"
for table in run services resources; do
  "$zuvlab" stats names.inp --format csv --table $table >names.$table.csv
done
python3 - names.run.csv names.services.csv names.resources.csv out <<'EOF' || fail "names through csv and json"
import csv, json, sys
services = ['Strih, farba "extra"', "Caf\u00e9 cr\u00e8me"]
units = ["ks", "\u00b5g"]
resources = ['Jana "J"', "Eva, st."]
bad = []
# The names in UTF-8: the scenario is not UTF-8 as a whole, so each of its
# bytes is the Latin-1 character that zuv reads.
tables = []
for name in sys.argv[1:4]:
    with open(name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if [] in rows:
        bad.append(f"{name}: an empty line")
    tables.append([dict(zip(rows[0], r)) for r in rows[1:]])
if True:
    run, svc, res = tables
    if [r["name"] for r in svc] != services or [r["unit"] for r in svc] != units:
        bad.append(f"csv services: {svc}")
    if [r["name"] for r in res] != resources or [r["service"] for r in res] != ["1", "2"]:
        bad.append(f"csv resources: {res}")
    if run[0]["seed"] != "5" or run[0]["notice"] != "":
        bad.append(f"csv run: {run}")
    revenue = sum(round(float(r["revenue"]) * 10000) for r in svc)
    if revenue != round(float(run[0]["revenue"]) * 10000):
        bad.append("csv: the services' revenues do not add up to the run's")
with open(sys.argv[4], encoding="utf-8") as f:
    data = json.load(f)
if [s["name"] for s in data["services"]] != services or [s["unit"] for s in data["services"]] != units:
    bad.append(f"json services: {data['services']}")
if [r["name"] for r in data["resources"]] != resources:
    bad.append(f"json resources: {data['resources']}")
for line in bad:
    print("  ", line)
sys.exit(1 if bad else 0)
EOF

# --- The data outputs agree: each CSV column is the JSON key of the same
# name, for replicate, merge and compare (a variant without the base's first
# resource, and one with other figures).
cp "$source_dir/examples/kadernictvo.inp" "$source_dir/examples/kadernictvo_2.inp" .
grep -v '^10:1:1800:Jana$' kadernictvo.inp >bez_jany.inp
"$zuvlab" replicate kadernictvo.inp -n 6 --format csv --out r.rows >r.csv &&
  "$zuvlab" replicate kadernictvo.inp -n 6 --format csv --table seeds >r.seeds.csv &&
  "$zuvlab" replicate kadernictvo.inp -n 6 --format json >r.json &&
  "$zuvlab" merge r.rows --format csv >m.csv &&
  "$zuvlab" merge r.rows --format csv --table seeds >m.seeds.csv &&
  "$zuvlab" compare kadernictvo.inp bez_jany.inp kadernictvo_2.inp -n 6 --format csv >c.csv &&
  "$zuvlab" compare kadernictvo.inp bez_jany.inp kadernictvo_2.inp -n 6 --format csv \
    --table best >c.best.csv &&
  "$zuvlab" compare kadernictvo.inp bez_jany.inp kadernictvo_2.inp -n 6 --format json >c.json ||
  fail "replicate, merge or compare failed"
python3 - <<'EOF' || fail "the CSV and JSON outputs disagree"
import csv, json, math, sys
bad = []

def same(what, csv_text, json_value):
    if json_value is None:
        ok = csv_text == ""
    elif isinstance(json_value, bool):
        ok = csv_text == ("true" if json_value else "false")
    else:
        ok = csv_text != "" and math.isclose(float(csv_text), json_value, rel_tol=1e-12, abs_tol=1e-12)
    if not ok:
        bad.append(f"{what}: csv {csv_text!r}, json {json_value!r}")

def part(whole, section, code):
    if section == "run":
        return whole
    for item in whole[section + "s"]:
        if str(item["code"]) == code:
            return item
    return None

def table(name):
    """The one CSV table of a file, a list of dicts."""
    rows = list(csv.reader(open(name, newline="")))
    if [] in rows:
        bad.append(f"{name}: an empty line")
    return [dict(zip(rows[0], r)) for r in rows[1:]]

summary = json.load(open("r.json"))
for name in ("r", "m"):
    figures = table(f"{name}.csv")
    if not figures:
        bad.append(f"{name}: no rows")
    seeds = [int(r["seed"]) for r in table(f"{name}.seeds.csv")]
    if seeds != summary["seeds"]:
        bad.append(f"{name}: seeds {seeds}, json {summary['seeds']}")
    for row in figures:
        where = part(summary, row["section"], row["code"])
        what = f"{name} {row['section']} {row['code']} {row['key']}"
        if where is None:
            bad.append(f"{what}: not in the JSON")
            continue
        for column in ("n", "mean", "sd", "half_width", "min", "max"):
            same(f"{what} {column}", row[column], where[row["key"]][column])

comparison = json.load(open("c.json"))
variants = {v["scenario"]: v for v in comparison["variants"]}
rows = table("c.csv")
if {r["variant"] for r in rows} != {"bez_jany.inp", "kadernictvo_2.inp"}:
    bad.append(f"compare csv: variants {sorted({r['variant'] for r in rows})}")
for row in rows:
    what = f"compare {row['variant']} {row['section']} {row['code']} {row['key']}"
    where = part(variants[row["variant"]], row["section"], row["code"])
    if where is None:
        bad.append(f"{what}: not in the JSON")
        continue
    for column in ("n", "base_mean", "variant_mean", "mean", "sd", "half_width", "excludes_zero",
                   "relative"):
        same(f"{what} {column}", row[column], where[row["key"]][column])
# The ranking of three scenarios, by profit unless told otherwise.
ranking = table("c.best.csv")
best = comparison["best"]
if [r["scenario"] for r in ranking] != [comparison["base"]] + list(variants) or \
        best["metric"] != "profit":
    bad.append(f"compare best: {ranking}, json {best}")
for row, scenario in zip(ranking, best["scenarios"]):
    for column in ("mean", "low", "high", "can_be_best"):
        same(f"compare best {row['scenario']} {column}", row[column], scenario[column])
# Resource 10 is not in bez_jany.inp: its row has the base's mean and no
# variant's, and no difference. The mean of the paired differences is the
# difference of the means.
for variant in comparison["variants"]:
    codes = [r["code"] for r in variant["resources"]]
    if variant["scenario"] == "bez_jany.inp":
        jana = variant["resources"][0]["busy"]
        if codes != [10, 11, 12, 20, 21] or jana["variant_mean"] is not None or \
                jana["mean"] is not None or jana["base_mean"] is None or jana["n"] != 0:
            bad.append(f"compare json {variant['scenario']}: resources {codes}, {jana}")
    figures = [variant["revenue"]] + [item[key] for section in ("services", "resources")
                                      for item in variant[section] for key in item
                                      if isinstance(item[key], dict)]
    for f in figures:
        if f["mean"] is not None and not math.isclose(
                f["variant_mean"] - f["base_mean"], f["mean"], rel_tol=1e-9, abs_tol=1e-9):
            bad.append(f"compare json {variant['scenario']}: {f}")
if not any(r["variant"] == "kadernictvo_2.inp" and r["excludes_zero"] == "true" for r in rows):
    bad.append("compare: kadernictvo_2.inp differs in nothing")
for line in bad[:20]:
    print("  ", line)
sys.exit(1 if bad else 0)
EOF

# --- check.
cp "$here/mistakes.inp" .
run check mistakes.inp
[ $status -eq 1 ] || fail "check mistakes.inp: status $status"
[ ! -s err ] || fail "check mistakes.inp: standard error: $(cat err)"
diff "$here/mistakes.expected" out >diff.txt || fail "check mistakes.inp:
$(cat diff.txt)"
run check by_hand.inp
# by_hand.inp has 1 arrival per step of 10 s where the gap alone gives 0.5.
[ $status -eq 1 ] && grep -q '^by_hand.inp: riadok 24: pri dlzke kroku 10 s' out ||
  fail "check by_hand.inp: status $status, $(cat out)"
cp "$here/clean.inp" .
run check clean.inp
[ $status -eq 0 ] && [ ! -s out ] && [ ! -s err ] ||
  fail "check clean.inp: status $status, $(cat out err)"
# A file that cannot be read: zuv's line and status, on standard error,
# ended in LF as every diagnostic of zuvlab (zuv's ends in CR LF).
"$zuv" missing.inp 2>&1 </dev/null | tr -d '\r' >zuv.missing
for command in "check missing.inp" "stats missing.inp" "report missing.inp -o r.html"; do
  # shellcheck disable=SC2086
  run $command
  [ $status -eq 2 ] && [ ! -s out ] && cmp -s err zuv.missing ||
    fail "$command: status $status, $(cat out err)"
done

# --- Conventions: --help, usage errors.
# Every command's help, byte for byte as help.expected holds it.
: > help.txt
for command in stats check report replicate compare merge records warmup; do
  run "$command" --help
  [ $status -eq 0 ] && [ -s out ] && [ ! -s err ] || fail "$command --help: status $status"
  { printf '$ zuvlab %s --help\n' "$command"; cat out; } >> help.txt
done
cmp -s help.txt "$here/help.expected" ||
  fail "the help texts differ from help.expected: $(diff help.txt "$here/help.expected" | head -20)"
run --help
[ $status -eq 0 ] && [ -s out ] && [ ! -s err ] || fail "zuvlab --help: status $status"
usage_error() {
  local hint=$1
  shift
  run "$@"
  local text
  text=$(cat err)
  if [ $status -ne 2 ] || [ -s out ] || [ "$(wc -l <err)" -ne 1 ] ||
     [ "${text##* (pomoc: }" != "$hint --help)" ]; then
    fail "zuvlab $*: status $status, stdout $(wc -c <out) bytes, stderr: $(cat err)"
  fi
}
usage_error "zuvlab" frob
usage_error "zuvlab"
usage_error "zuvlab stats" stats
usage_error "zuvlab stats" stats by_hand.inp --bogus
usage_error "zuvlab stats" stats by_hand.inp --format xml
usage_error "zuvlab stats" stats by_hand.inp --seed 65536
usage_error "zuvlab stats" stats by_hand.inp --seed -1
usage_error "zuvlab stats" stats by_hand.inp --until
# Steps of 10 s to a horizon of 65 end at 60: a warm-up from 60 leaves nothing.
usage_error "zuvlab stats" stats by_hand.inp --until 65 --warmup 60
grep -q "konci beh do casu 65 v case 60 s" err || fail "stats --warmup at the end: $(cat err)"
usage_error "zuvlab stats" stats by_hand.inp by_hand.inp
usage_error "zuvlab check" check
usage_error "zuvlab check" check by_hand.inp --seed 1
usage_error "zuvlab report" report by_hand.inp
usage_error "zuvlab report" report by_hand.inp -o r.html -n 1
[ ! -e r.html ] || fail "report: a usage error wrote r.html"

finish
echo "zuvlab stats and check: all checks passed"

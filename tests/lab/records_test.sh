#!/usr/bin/env bash
# zuvlab's CSV in pandas: every CSV output of every command is one table
# that pandas.read_csv loads with no option; and the records, the visits and
# the resources' states of a run.
# - Each table of stats, replicate, merge, compare, warmup and records
#   loads as the header and rows its text holds, nothing else.
# - For every example scenario (by the step rule and by Poisson arrivals,
#   to the scenario's end and to a horizon, with fixed and random work),
#   the records of a run add up to each of its figures from stats: arrivals,
#   starts, completions, the customers left waiting, revenues, the waits
#   and the ages, the time in queue of all arrivals, the queue's integral,
#   the visits by a route and the customers' time in the business, each
#   resource's counts (those of its skills too), busy and held time. With a warm-up W the same
#   holds for the customers that arrived after W, and the resources' time
#   from W.
# - replicate --records writes what records -n N writes, in shards too:
#   each shard's file holds its own replications, and the files together
#   are those of the whole.
#
#   records_test.sh ZUVLAB SOURCE_DIR
#
# Exit status 77 (skipped) when python3 with pandas is missing, but 1 when
# CI=true, where .ci/run installs it.
set -u

zuvlab=$(realpath "$1")
source_dir=$(realpath "$2")

# shellcheck source=../support/shell_test.sh
source "$(dirname "$0")/../support/shell_test.sh"
need_tools python3:python3
# The first python3 on the path, or the system's, that has pandas.
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import pandas' 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ]; then
  echo "SKIPPED: missing python3-pandas"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
python3() { "$python" "$@"; }
cd "$work" || exit 1
cp "$source_dir"/examples/*.inp "$source_dir/tests/lab/by_hand.inp" .

# --- Every CSV output is one table.
"$zuvlab" replicate kadernictvo.inp -n 4 --out rows.csv --quiet >/dev/null ||
  fail "replicate --out failed"
: >outputs.txt
add() {
  local name=$1
  shift
  if "$zuvlab" "$@" >"$name" 2>err; then
    echo "$name" >>outputs.txt
  else
    fail "$*: $(cat err)"
  fi
}
for table in run services resources; do
  add "stats.$table.csv" stats kadernictvo.inp --format csv --table "$table"
done
for table in figures seeds; do
  add "replicate.$table.csv" replicate kadernictvo.inp -n 4 --format csv --table "$table" --quiet
  add "merge.$table.csv" merge rows.csv --format csv --table "$table"
done
for table in differences best seeds; do
  add "compare.$table.csv" compare kadernictvo.inp kadernictvo_2.inp -n 4 --best profit \
    --format csv --table "$table" --quiet
done
for table in curve suggestion; do
  add "warmup.$table.csv" warmup kadernictvo.inp --until 28800 -n 4 --format csv --table "$table"
done
# The hourly tables, of a salon with a day and of one without.
for name in kadernictvo_den.inp kadernictvo.inp; do
  add "stats.hours.$name.csv" stats "$name" --format csv --table hours
  add "replicate.hours.$name.csv" replicate "$name" -n 4 --format csv --table hours --quiet
  add "compare.hours.$name.csv" compare "$name" "$name" -n 4 --format csv --table hours --quiet
done
add records.csv records kadernictvo_poisson.inp -n 2 --states records.states.csv
echo records.states.csv >>outputs.txt
add stats.default.csv stats kadernictvo.inp --format csv
cmp -s stats.default.csv stats.run.csv || fail "stats --format csv is not its run table"
python3 - outputs.txt <<'PY' || fail "a CSV output pandas does not load as it is"
import csv, sys
import pandas as pd
bad = []
for name in open(sys.argv[1]).read().split():
    rows = list(csv.reader(open(name, newline="", encoding="latin-1")))
    try:
        frame = pd.read_csv(name, encoding="latin-1")
    except Exception as error:  # noqa: BLE001 - any failure to load is the finding
        bad.append(f"{name}: {error}")
        continue
    if [] in rows or list(frame.columns) != rows[0] or len(frame) != len(rows) - 1 \
            or len(frame) == 0:
        bad.append(f"{name}: {list(frame.columns)}, {len(frame)} rows of {len(rows) - 1}")
for line in bad:
    print("  ", line)
sys.exit(1 if bad else 0)
PY

# --- Every figure of a run from its records.
for name in *.inp; do
  for extra in "" "--until 7200" "--work exponential" "--arrivals poisson --until 20000" \
      "--until 7200 --warmup 3600" "--arrivals poisson --work exponential --until 20000 --warmup 5000"; do
    # shellcheck disable=SC2086
    if ! "$zuvlab" stats "$name" --seed 7 $extra --format json --records v.csv \
        --states s.csv >f.json 2>err; then
      fail "stats $name $extra: $(cat err)"
      continue
    fi
    warmup=0
    [[ $extra == *--warmup* ]] && warmup=${extra##*--warmup }
    rule=step
    grep -q '^6:1' "$name" && rule=event
    python3 - f.json v.csv s.csv "$warmup" "$rule" <<'PY' || fail "records of $name $extra"
import json, math, sys
import pandas as pd

figures = json.load(open(sys.argv[1]))
# The numbers are written exactly; pandas' default parser may miss the
# last bit of one, so the sums are checked on the exact values, and the
# default load must give the same table to that bit.
visits = pd.read_csv(sys.argv[2], float_precision="round_trip")
states = pd.read_csv(sys.argv[3], float_precision="round_trip")
end = figures["elapsed"]
warmup = int(sys.argv[4])
# By the event rule the records hold the exact instants, while the figures
# count busy and held time and the queue's integral in whole seconds: each
# visit may move them by less than a second.
event = sys.argv[5] == "event"
span = max(0, end - warmup)
bad = []
for name, exact in ((sys.argv[2], visits), (sys.argv[3], states)):
    plain = pd.read_csv(name)
    if list(plain.columns) != list(exact.columns) or len(plain) != len(exact):
        bad.append(f"{name}: read_csv gives another table")
    else:
        pd.testing.assert_frame_equal(plain, exact, check_exact=False, rtol=1e-15)

def same(what, got, want, exact=True, seconds=0):
    if seconds:
        ok = abs(got - want) < seconds
    else:
        ok = (got == want) if exact else math.isclose(got, want, rel_tol=1e-12, abs_tol=1e-9)
    if not ok and not (isinstance(want, float) and math.isnan(want) and math.isnan(got)):
        bad.append(f"{what}: records {got!r}, figures {want!r}")

def total(values):
    """The sum as the figures take it: in ascending order, one by one."""
    out = 0.0
    for value in sorted(values):
        out += value
    return out

def money(prices):
    return sum(round(p * 10000) for p in prices) / 10000

if list(visits["replication"].unique()) not in ([0], []) or \
        set(visits["seed"]) - {figures["seed"]} or set(states["seed"]) - {figures["seed"]}:
    bad.append("replication or seed")
# The customers are numbered 1 to N; one who goes on by a route keeps its
# number, its visits counted 1, 2, ... in the order of their arrivals.
numbers = sorted(visits["customer"].unique())
if numbers != list(range(1, len(numbers) + 1)):
    bad.append("the customers are not numbered 1 to N")
trips = visits.sort_values(["customer", "visit"]).groupby("customer")
for customer, trip in trips:
    if list(trip["visit"]) != list(range(1, len(trip) + 1)) or \
            not trip["arrival"].is_monotonic_increasing:
        bad.append(f"customer {customer}: visits {list(trip['visit'])}")
        break
# Each customer who left served: from its first arrival to its last
# visit's end, by the service it came to first.
in_business = {}
for customer, trip in trips:
    first, last = trip.iloc[0], trip.iloc[-1]
    if last["outcome"] == "served" and (not warmup or first["arrival"] > warmup):
        in_business.setdefault(first["service"], []).append(last["end"] - first["arrival"])
everyone = visits
# The customers counted: those that arrived after the warm-up (by the step
# rule those at W came in the step before it).
visits = visits[visits["arrival"] > warmup] if warmup else visits
started = visits[visits["start"].notna()]
same("revenue", money(started["price"]), figures["revenue"])
for service in figures["services"]:
    mine = visits[visits["service"] == service["code"]]
    go = mine[mine["start"].notna()]
    left = mine[mine["outcome"] == "waiting"]
    what = f"service {service['code']}"
    same(f"{what} arrivals", len(mine), service["arrivals"])
    same(f"{what} started", len(go), service["started"])
    same(f"{what} completed", int((mine["outcome"] == "served").sum()), service["completed"])
    same(f"{what} waiting_at_end", len(left), service["waiting_at_end"])
    same(f"{what} revenue", money(go["price"]), service["revenue"])
    same(f"{what} routed", int((mine["visit"] > 1).sum()), service["routed"])
    times = in_business.get(service["code"], [])
    same(f"{what} system_time_mean", total(times) / len(times) if times else math.nan,
         service["system_time_mean"] if service["system_time_mean"] is not None else math.nan,
         exact=False)
    if not (go["wait"] == go["start"] - go["arrival"]).all():
        bad.append(f"{what}: a wait is not start - arrival")
    if not (mine["wait"] >= 0).all() or not (go["work"] >= 0).all():
        bad.append(f"{what}: a negative wait or work")
    if not (left["wait"] == end - left["arrival"]).all():
        bad.append(f"{what}: an age is not end - arrival")
    waits = list(go["wait"])
    same(f"{what} wait_mean", total(waits) / len(waits) if waits else math.nan,
         service["wait_mean"] if service["wait_mean"] is not None else math.nan)
    same(f"{what} wait_max", max(waits) if waits else None, service["wait_max"])
    ages = list(left["wait"])
    same(f"{what} age_mean", total(ages) / len(ages) if ages else None,
         service["age_mean"], exact=False) if ages else None
    same(f"{what} age_max", max(ages) if ages else None, service["age_max"])
    # Every arrival's time in queue: the waits of the started and the ages
    # of the rest; their sum is the queue's integral (Little's law).
    in_queue = total(list(mine["wait"]))
    if len(mine):
        same(f"{what} wait_all_mean", in_queue / len(mine), service["wait_all_mean"], exact=False)
        same(f"{what} within_share", int((go["wait"] <= 600).sum()) / len(mine),
             service["within_share"])
        same(f"{what} not_started_share", (len(mine) - len(go)) / len(mine),
             service["not_started_share"])
    if span:
        same(f"{what} queue integral", in_queue, service["queue_mean"] * span, exact=False,
             seconds=len(mine) if event else 0)
    if len(mine) and not (mine["queue_at_arrival"] >= 0).all():
        bad.append(f"{what}: queue_at_arrival")
for resource in figures["resources"]:
    mine = started[started["resource"] == resource["code"]]
    what = f"resource {resource['code']}"
    same(f"{what} started", len(mine), resource["started"])
    same(f"{what} completed", int((mine["outcome"] == "served").sum()), resource["completed"])
    same(f"{what} revenue", money(mine["price"]), resource["revenue"])
    same(f"{what} skill_started", int((mine["service"] != resource["service"]).sum()),
         resource["skill_started"])
    # Time counts from the warm-up, whoever's work it is.
    worked = everyone[everyone["resource"] == resource["code"]]
    busy = ((worked["start"] + worked["work"]).clip(upper=end) -
            worked["start"].clip(lower=warmup)).clip(lower=0).sum()
    same(f"{what} busy", busy, resource["busy"], seconds=len(worked) if event else 0)
    # Held from each start to the next change to free, or to the end.
    held, since = 0, None
    for row in states[states["resource"] == resource["code"]].itertuples():
        if row.state == "busy":
            since = row.time
        elif row.state == "free":
            held += max(0, row.time - max(since, warmup))
            since = None
    if since is not None:
        held += max(0, end - max(since, warmup))
    same(f"{what} held", held, resource["held"], seconds=len(worked) if event else 0)
for line in bad[:20]:
    print("  ", line)
sys.exit(1 if bad else 0)
PY
  done
done

# --- replicate --records, whole and in shards, is records -n N.
"$zuvlab" records kadernictvo_poisson.inp -n 5 --seed-from 3 --states all_s.csv >all.csv &&
  "$zuvlab" replicate kadernictvo_poisson.inp -n 5 --seed-from 3 --records r.csv \
    --states r_s.csv --quiet >/dev/null &&
  "$zuvlab" replicate kadernictvo_poisson.inp -n 5 --seed-from 3 --shard 0/2 \
    --records p0.csv --out p0.rows --quiet >/dev/null &&
  "$zuvlab" replicate kadernictvo_poisson.inp -n 5 --seed-from 3 --shard 1/2 \
    --records p1.csv --out p1.rows --quiet >/dev/null &&
  "$zuvlab" merge p0.rows p1.rows >/dev/null || fail "records or replicate --records failed"
cmp -s all.csv r.csv || fail "replicate --records differs from records -n"
# The mean wait per customer over all replications is their customers' mean
# wait, from the records: all their waits over all of them.
"$zuvlab" replicate kadernictvo_poisson.inp -n 5 --seed-from 3 --format json --quiet >r.json ||
  fail "replicate --format json failed"
python3 - <<'PY' || fail "wait_customer_mean is not the records' mean wait"
import json, math, sys
import pandas as pd
visits = pd.read_csv("all.csv", float_precision="round_trip")
summary = json.load(open("r.json"))
bad = []
for service in summary["services"]:
    go = visits[(visits["service"] == service["code"]) & visits["start"].notna()]
    got = service["wait_customer_mean"]
    if got["n"] != 5 or got["customers"] != len(go) or \
            not math.isclose(got["mean"], go["wait"].sum() / len(go), rel_tol=1e-12):
        bad.append(f"service {service['code']}: {got}, records {go['wait'].sum() / len(go)}")
for line in bad:
    print("  ", line)
sys.exit(1 if bad else 0)
PY
cmp -s all_s.csv r_s.csv || fail "replicate --states differs from records -n --states"
python3 - <<'PY' || fail "the shards' records"
import sys
import pandas as pd
whole = pd.read_csv("all.csv")
parts = pd.concat([pd.read_csv("p0.csv"), pd.read_csv("p1.csv")])
parts = parts.sort_values(["replication", "customer"], kind="stable").reset_index(drop=True)
bad = []
if sorted(whole["replication"].unique()) != [0, 1, 2, 3, 4]:
    bad.append(f"replications {sorted(whole['replication'].unique())}")
if sorted(pd.read_csv("p0.csv")["replication"].unique()) != [0, 2, 4]:
    bad.append("shard 0 holds other replications")
ordered = whole.sort_values(["replication", "customer"], kind="stable").reset_index(drop=True)
if not ordered.equals(parts):
    bad.append("the shards' records together are not the whole's")
for line in bad:
    print("  ", line)
sys.exit(1 if bad else 0)
PY

# --- One run of records is the run of stats with the same seed.
"$zuvlab" records kadernictvo.inp --seed 9 >one.csv &&
  "$zuvlab" stats kadernictvo.inp --seed 9 --records one_stats.csv >/dev/null ||
  fail "records --seed failed"
cmp -s one.csv one_stats.csv || fail "records --seed differs from stats --records"

finish

#!/usr/bin/env bash
# The Poisson hair salon with every event at its own instant (the file of
# examples/kadernictvo_poisson.inp, with a 6:1 line if it lacks one) against the same
# business written with SimPy in continuous time
# (bench/kadernictvo_poisson_simpy.py): replications per second on one
# core, goal at least 100 times SimPy's, with both sides' mean arrivals and
# mean waits per service, so that anyone can see that it is the same
# business. Run by bench/run.sh after bench/lab.sh, or alone with a built
# bench directory:
#
#   bench/event_salon.sh BENCH_DIR
#
# Environment: BENCH_RUNS (best of, default 5), EVENT_REPLICATIONS (zuvlab's,
# default 50000, at most 65536), SIMPY_REPLICATIONS (default 500).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
RUNS=${BENCH_RUNS:-5}
N=${EVENT_REPLICATIONS:-50000}
SIMPY_N=${SIMPY_REPLICATIONS:-500}
measure=$dir/bench/zuv_measure
zuvlab=$dir/zuvlab
out=$dir/out
mkdir -p "$out"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

scenario=$out/kadernictvo_poisson_events.inp
# The shipped file has its 6:1 line; one without it gets the line in its
# control section, after its 4:1 (the costs section follows it).
if grep -q '^6:1$' examples/kadernictvo_poisson.inp; then
  cp examples/kadernictvo_poisson.inp "$scenario"
else
  sed 's/^4:1$/4:1\n6:1/' examples/kadernictvo_poisson.inp > "$scenario"
fi
[ "$(grep -c '^6:1$' "$scenario")" = 1 ] || { echo "event_salon: no 4:1 line to follow" >&2; exit 1; }
wall() { "$measure" -n "$RUNS" -- "$@" | awk '{print $1}'; }

echo
echo "The Poisson salon, every event at its own instant (6:1), against SimPy"
t=$(wall "$zuvlab" replicate "$scenario" -n "$N" --jobs 1 --quiet)
rate=$(awk -v n="$N" -v t="$t" 'BEGIN {printf "%.1f", n / t}')
# The same business on both sides: mean arrivals and mean waits.
"$zuvlab" replicate "$scenario" -n "$N" --jobs 1 --quiet --format csv |
  awk -F, '$1 == "service" && ($3 == "arrivals" || $3 == "wait_mean") {
    printf "  zuvlab: service %s %s %.2f\n", $2, $3, $5}'
if ! "$python" -c 'import simpy' 2>/dev/null; then
  echo "  zuvlab $rate replications/s; SimPy comparison skipped: python3-simpy3 is missing"
  exit 0
fi
simpy=$("$python" bench/kadernictvo_poisson_simpy.py "$SIMPY_N")
echo "$simpy" | tr ' ' '\n' | awk -F= '$1 ~ /^service_/ {
  split($1, part, "_"); key = substr($1, length(part[1] part[2]) + 3)
  printf "  SimPy:  service %s %s %.2f\n", part[2], key, $2}'
simpy_rate=$(echo "$simpy" | tr ' ' '\n' | awk -F= '$1 == "replications_per_s" {print $2}')
r=$(awk -v a="$rate" -v b="$simpy_rate" 'BEGIN {printf "%.2f", a / b}')
verdict=$(awk -v r="$r" 'BEGIN {print (r >= 100) ? "met" : "MISSED"}')
echo "  per core: zuvlab $rate replications/s ($N), SimPy $simpy_rate ($SIMPY_N): ratio $r (goal 100): $verdict"

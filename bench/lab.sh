#!/usr/bin/env bash
# zuvlab's benchmarks, run by bench/run.sh after its own (or alone, with a
# built bench directory):
#
#   bench/lab.sh BENCH_DIR
#
# - parallel efficiency: replications per second of zuvlab replicate on
#   all cores ÷ (cores × on one thread), on the hair salon with all 65536
#   seeds on all cores and on the typical scenario, against the machine's
#   own limit (as many separate one-thread processes, each of a core's
#   share of the replications, at once against one alone): the pool's
#   efficiency ÷ that limit, goal at least 0.9, the efficiency beside it;
# - a replication against a zuv batch run of the same scenario that writes
#   its event log, goal: the replication costs less;
# - zuvlab stats against a zuv batch run of the same scenario, goal at most
#   1.3 times;
# - against the same business written with SimPy, replications per second
#   per core, goal at least 100 times SimPy's, with both sides' mean
#   arrivals and waits per service to show that it is the same business:
#   the hair salon with Poisson arrivals (examples/kadernictvo_poisson.inp,
#   every event at its own instant by its 6:1 line) against
#   bench/kadernictvo_simpy.py (which rounds a colouring's work to whole
#   seconds, as the step engine does; 6:1 does not), and the typical
#   scenario with Poisson arrivals (its file with a 4:1 line) against
#   bench/typical_simpy.py.
# Environment: BENCH_RUNS (best of, default 5), LAB_REPLICATIONS (the
# most per thread, default 50000), SIMPY_REPLICATIONS (default 100).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
RUNS=${BENCH_RUNS:-5}
PER_CORE=${LAB_REPLICATIONS:-50000}
SIMPY_N=${SIMPY_REPLICATIONS:-100}
measure=$dir/bench/zuv_measure
zuvlab=$dir/zuvlab
zuv=$dir/zuv
out=$dir/out
mkdir -p "$out"
cores=$(nproc)

# SimPy from Debian, for the system's python3, when the machine lacks it.
python=/usr/bin/python3
if ! "$python" -c 'import simpy' 2>/dev/null && [ "$(id -u)" = 0 ] &&
   command -v apt-get >/dev/null 2>&1; then
  echo "installing: python3-simpy3"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-simpy3
fi

wall() { "$measure" -n "$RUNS" -- "$@" | awk '{print $1}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r >= g) ? "met" : "MISSED"}'; }

echo
echo "zuvlab: $cores cores, wall time best of $RUNS"
# Replications per second on one thread and on all cores, with about a
# second of work on each thread (at most the 65536 seeds there are).
rate() {  # rate SCENARIO N JOBS: replications per second
  local t
  t=$(wall "$zuvlab" replicate "$1" -n "$2" --jobs "$3" --quiet)
  awk -v n="$2" -v t="$t" 'BEGIN {printf "%.1f", n / t}'
}
for scenario in examples/kadernictvo.inp bench/scenarios/typical.inp; do
  probe=$(rate "$scenario" 20 1)
  n1=$(awk -v r="$probe" -v c="$cores" -v most="$PER_CORE" 'BEGIN {
    n = int(r); if (n > most) n = most; if (n * c > 65536) n = int(65536 / c);
    if (n < 10) n = 10; print n}')
  nj=$((n1 * cores))
  [ "$scenario" = examples/kadernictvo.inp ] && nj=65536
  rate1=$(rate "$scenario" "$n1" 1)
  ratej=$(rate "$scenario" "$nj" "$cores")
  efficiency=$(awk -v a="$ratej" -v b="$rate1" -v j="$cores" 'BEGIN {printf "%.2f", a / (j * b)}')
  # What the machine itself allows: as many separate one-thread processes
  # of a core's share as there are cores, all at once, sharing nothing,
  # against one of them alone (both started from a shell in the same way).
  # On a shared machine that limit is well below 1, and no pool can pass it.
  share=$((nj / cores))
  alone=$(wall sh -c "$zuvlab replicate $scenario -n $share --jobs 1 --quiet >/dev/null & wait")
  together=$(wall sh -c "for i in \$(seq $cores); do
    $zuvlab replicate $scenario -n $share --jobs 1 --quiet >/dev/null & done; wait")
  ceiling=$(ratio "$alone" "$together")
  reached=$(ratio "$efficiency" "$ceiling")
  echo "  $(basename "$scenario" .inp): $rate1 replications/s on 1 thread ($n1), $ratej on $cores ($nj):" \
       "the pool reaches $reached of the machine's own limit (goal 0.9): $(verdict "$reached" 0.9)"
  echo "    parallel efficiency $efficiency of $cores times one thread; the machine's own limit:" \
       "$cores separate one-thread processes of $share at once run at $ceiling of one alone"
done

for scenario in examples/kadernictvo.inp bench/scenarios/*.inp; do
  name=$(basename "$scenario" .inp)
  batch=$(wall "$zuv" "$scenario" "$out/$name.lab.log")
  n=$(awk -v b="$batch" 'BEGIN {n = int(2 / b); if (n < 5) n = 5; if (n > 20000) n = 20000; print n}')
  t=$(wall "$zuvlab" replicate "$scenario" -n "$n" --jobs 1 --quiet)
  per=$(awk -v t="$t" -v n="$n" 'BEGIN {printf "%.6f", t / n}')
  r=$(ratio "$batch" "$per")
  echo "  $name: zuv batch run with its log $batch s, one replication $per s: ratio $r (goal above 1): $(verdict "$r" 1.0000001)"
done

for scenario in bench/scenarios/*.inp; do
  name=$(basename "$scenario" .inp)
  batch=$(wall "$zuv" "$scenario" "$out/$name.stats.log")
  stats=$(wall "$zuvlab" stats "$scenario")
  r=$(ratio "$stats" "$batch")
  echo "  $name: zuvlab stats $stats s, zuv batch run $batch s: ratio $r (goal at most 1.3):" \
       "$(awk -v r="$r" 'BEGIN {print (r <= 1.3) ? "met" : "MISSED"}')"
done

# against_simpy LABEL SCENARIO MODEL: replications per second on one core
# of zuvlab and of the SimPy model of the same business, and both sides'
# mean arrivals and waits per service, over the same number of
# replications.
against_simpy() {
  local probe n1 lab_rate simpy simpy_rate r
  probe=$(rate "$2" 20 1)
  n1=$(awk -v r="$probe" -v most="$PER_CORE" 'BEGIN {
    n = int(r); if (n > most) n = most; if (n > 65536) n = 65536; if (n < 10) n = 10; print n}')
  lab_rate=$(rate "$2" "$n1" 1)
  simpy=$("$python" "$3" "$SIMPY_N")
  simpy_rate=$(echo "$simpy" | tr ' ' '\n' | awk -F= '$1 == "replications_per_s" {print $2}')
  r=$(ratio "$lab_rate" "$simpy_rate")
  echo "  $1 per core: zuvlab $lab_rate replications/s, SimPy $simpy_rate: ratio $r (goal 100): $(verdict "$r" 100)"
  "$zuvlab" replicate "$2" -n "$SIMPY_N" --format json --quiet >"$out/against_simpy.json"
  "$python" bench/against_simpy.py "$out/against_simpy.json" "$simpy" "$SIMPY_N"
}

if "$python" -c 'import simpy' 2>/dev/null; then
  against_simpy "hair salon with Poisson arrivals, every event at its own instant (6:1)" \
    examples/kadernictvo_poisson.inp bench/kadernictvo_simpy.py
  # The typical scenario with Poisson arrivals, against its SimPy model.
  echo "  (the typical scenario runs by the step engine: zuvlab starts work at a step's dispatch,"
  echo "  SimPy at once, so zuvlab's waits may run up to a step longer)"
  poisson=$out/typical_poisson.inp
  { cat bench/scenarios/typical.inp; echo 4:1; } > "$poisson"
  against_simpy "typical with Poisson arrivals" "$poisson" bench/typical_simpy.py
else
  echo "  SimPy comparison skipped: python3-simpy3 is missing"
fi

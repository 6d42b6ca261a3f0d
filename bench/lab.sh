#!/usr/bin/env bash
# zuvlab's benchmarks, run by bench/run.sh after its own (or alone, with a
# built bench directory):
#
#   bench/lab.sh BENCH_DIR
#
# - parallel efficiency: replications per second of zuvlab replicate on
#   all cores ÷ (cores × on one thread), goal at least 0.8, on the hair
#   salon with all 65536 seeds on all cores and on the typical scenario,
#   beside the machine's own limit: as many separate one-thread processes,
#   each of a core's share of the replications, at once against one alone;
# - a replication against a zuv batch run of the same scenario that writes
#   its event log, goal: the replication costs less;
# - zuvlab stats against a zuv batch run of the same scenario, goal at most
#   1.3 times;
# - against the hair salon written with SimPy (bench/kadernictvo_simpy.py):
#   replications per second per core, goal at least 100 times SimPy's;
# - the same for the typical scenario with Poisson arrivals (its file with
#   a 4:1 line) against bench/typical_simpy.py, goal 100.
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
declare -A single
for scenario in examples/kadernictvo.inp bench/scenarios/typical.inp; do
  probe=$(rate "$scenario" 20 1)
  n1=$(awk -v r="$probe" -v c="$cores" -v most="$PER_CORE" 'BEGIN {
    n = int(r); if (n > most) n = most; if (n * c > 65536) n = int(65536 / c);
    if (n < 10) n = 10; print n}')
  nj=$((n1 * cores))
  [ "$scenario" = examples/kadernictvo.inp ] && nj=65536
  rate1=$(rate "$scenario" "$n1" 1)
  ratej=$(rate "$scenario" "$nj" "$cores")
  single[$scenario]=$rate1
  efficiency=$(awk -v a="$ratej" -v b="$rate1" -v j="$cores" 'BEGIN {printf "%.2f", a / (j * b)}')
  echo "  $(basename "$scenario" .inp): $rate1 replications/s on 1 thread ($n1), $ratej on $cores ($nj):" \
       "parallel efficiency $efficiency (goal 0.8): $(verdict "$efficiency" 0.8)"
  # What the machine itself allows: as many separate one-thread processes
  # of a core's share as there are cores, all at once, sharing nothing,
  # against one of them alone (both started from a shell in the same way).
  share=$((nj / cores))
  alone=$(wall sh -c "$zuvlab replicate $scenario -n $share --jobs 1 --quiet >/dev/null & wait")
  together=$(wall sh -c "for i in \$(seq $cores); do
    $zuvlab replicate $scenario -n $share --jobs 1 --quiet >/dev/null & done; wait")
  ceiling=$(ratio "$alone" "$together")
  echo "    the machine's own limit: $cores separate one-thread processes of $share at once" \
       "run at $ceiling of one alone; the threads reach $(ratio "$efficiency" "$ceiling") of that"
done
rate1=${single[examples/kadernictvo.inp]}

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

if "$python" -c 'import simpy' 2>/dev/null; then
  simpy_rate=$("$python" bench/kadernictvo_simpy.py "$SIMPY_N" | tr ' ' '\n' |
               awk -F= '$1 == "replications_per_s" {print $2}')
  r=$(ratio "$rate1" "$simpy_rate")
  echo "  hair salon per core: zuvlab $rate1 replications/s, SimPy $simpy_rate: ratio $r (goal 100): $(verdict "$r" 100)"
  # The typical scenario with Poisson arrivals, against its SimPy model.
  poisson=$out/typical_poisson.inp
  { cat bench/scenarios/typical.inp; echo 4:1; } > "$poisson"
  probe=$(rate "$poisson" 20 1)
  n1=$(awk -v r="$probe" -v most="$PER_CORE" 'BEGIN {
    n = int(r); if (n > most) n = most; if (n > 65536) n = 65536; if (n < 10) n = 10; print n}')
  poisson_rate=$(rate "$poisson" "$n1" 1)
  simpy_rate=$("$python" bench/typical_simpy.py "$SIMPY_N" | tr ' ' '\n' |
               awk -F= '$1 == "replications_per_s" {print $2}')
  r=$(ratio "$poisson_rate" "$simpy_rate")
  echo "  typical with Poisson arrivals per core: zuvlab $poisson_rate replications/s, SimPy $simpy_rate: ratio $r (goal 100): $(verdict "$r" 100)"
else
  echo "  SimPy comparison skipped: python3-simpy3 is missing"
fi

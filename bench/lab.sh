#!/usr/bin/env bash
# zuvlab's benchmarks, run by bench/run.sh after its own (or alone, with a
# built bench directory):
#
#   bench/lab.sh BENCH_DIR
#
# - parallel efficiency: replications per second of zuvlab replicate on
#   all cores ÷ (cores × on one thread), goal at least 0.8;
# - a replication against a zuv batch run of the same scenario that writes
#   its event log, goal: the replication costs less;
# - against the hair salon written with SimPy (bench/kadernictvo_simpy.py):
#   replications per second per core, goal at least 100 times SimPy's.
# Environment: BENCH_RUNS (best of, default 5), LAB_REPLICATIONS (per
# core, default 2000), SIMPY_REPLICATIONS (default 100).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
RUNS=${BENCH_RUNS:-5}
PER_CORE=${LAB_REPLICATIONS:-2000}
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
scenario=examples/kadernictvo.inp
n1=$PER_CORE
nj=$((PER_CORE * cores))
t1=$(wall "$zuvlab" replicate "$scenario" -n "$n1" --jobs 1 --quiet)
tj=$(wall "$zuvlab" replicate "$scenario" -n "$nj" --jobs "$cores" --quiet)
rate1=$(awk -v n="$n1" -v t="$t1" 'BEGIN {printf "%.1f", n / t}')
ratej=$(awk -v n="$nj" -v t="$tj" 'BEGIN {printf "%.1f", n / t}')
efficiency=$(awk -v a="$ratej" -v b="$rate1" -v j="$cores" 'BEGIN {printf "%.2f", a / (j * b)}')
echo "  replicate $scenario: $rate1 replications/s on 1 thread, $ratej on $cores"
echo "  parallel efficiency on $cores threads: $efficiency (goal 0.8): $(verdict "$efficiency" 0.8)"

for scenario in examples/kadernictvo.inp bench/scenarios/*.inp; do
  name=$(basename "$scenario" .inp)
  batch=$(wall "$zuv" "$scenario" "$out/$name.lab.log")
  n=$(awk -v b="$batch" 'BEGIN {n = int(2 / b); if (n < 5) n = 5; if (n > 20000) n = 20000; print n}')
  t=$(wall "$zuvlab" replicate "$scenario" -n "$n" --jobs 1 --quiet)
  per=$(awk -v t="$t" -v n="$n" 'BEGIN {printf "%.6f", t / n}')
  r=$(ratio "$batch" "$per")
  echo "  $name: zuv batch run with its log $batch s, one replication $per s: ratio $r (goal above 1): $(verdict "$r" 1.0000001)"
done

if "$python" -c 'import simpy' 2>/dev/null; then
  simpy_rate=$("$python" bench/kadernictvo_simpy.py "$SIMPY_N" | tr ' ' '\n' |
               awk -F= '$1 == "replications_per_s" {print $2}')
  r=$(ratio "$rate1" "$simpy_rate")
  echo "  hair salon per core: zuvlab $rate1 replications/s, SimPy $simpy_rate: ratio $r (goal 100): $(verdict "$r" 100)"
else
  echo "  SimPy comparison skipped: python3-simpy3 is missing"
fi

#!/usr/bin/env bash
# Builds a Release build with the benchmarks in $BUILD/bench, runs the
# program and the plain reference model on each scenario of bench/scenarios
# and prints their figures, then the micro-benchmarks.
#
# Per scenario: the steps taken, the lines of the event log, the wall time
# (best of BENCH_RUNS runs), the peak memory, the lines written per second,
# the wall time over that of copying the finished event log with cat (best
# of as many runs; both write a new file each time), the mean step time over the last tenth of the steps
# divided by that over the first tenth, the requests still waiting at the
# end and, where there are many, the heap they hold per request. The
# reference model runs once per scenario, and its event log must equal the
# program's. Then the overloaded scenario runs to BENCH_HORIZON_TIMES (100)
# times its horizon, in zuv's engine and in zuvlab stats: their peak memory
# per request waiting at the end. Every goal is printed with its figure
# and marked met or MISSED; a goal missed is reported, not an error.
#
# Environment: BUILD (default build), JOBS (build jobs, default nproc),
# BENCH_RUNS (runs of the program and of cat per scenario, default 9),
# BENCH_REFERENCE (0 skips the reference model), BENCH_REFERENCE_TIMEOUT
# (seconds a reference run may take, default 900), BENCH_MICRO (0 skips the
# micro-benchmarks), BENCH_HORIZON_TIMES (how far the overloaded run goes,
# in times its horizon; 0 skips it), BENCH_LAB (0 skips zuvlab's benchmarks, bench/lab.sh
# and the event-rule salon against SimPy, bench/event_salon.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
RUNS=${BENCH_RUNS:-9}
REFERENCE=${BENCH_REFERENCE:-1}
REFERENCE_TIMEOUT=${BENCH_REFERENCE_TIMEOUT:-900}
MICRO=${BENCH_MICRO:-1}
HORIZON_TIMES=${BENCH_HORIZON_TIMES:-100}
dir=$BUILD/bench
out=$dir/out

# Google Benchmark for the micro-benchmarks, when the machine lacks it.
if [ ! -f /usr/include/benchmark/benchmark.h ] && [ "$(id -u)" = 0 ] &&
   command -v apt-get >/dev/null 2>&1; then
  echo "installing: libbenchmark-dev"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libbenchmark-dev
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DZUV_BENCH=ON -DZUV_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$JOBS" >/dev/null
mkdir -p "$out"

measure=$dir/bench/zuv_measure
profile=$dir/bench/zuv_step_profile

# Peak memory in KiB of a command, from /usr/bin/time when present, else
# from the kernel's count for the child (zuv_measure).
peak_kib() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$@" 2>&1 >/dev/null |
      awk -F': ' '/Maximum resident set size/ {print $2}'
  else
    "$measure" -- "$@" | awk '{print $2}'
  fi
}

field() {  # field NAME LINE: the value of NAME=value in LINE
  echo "$2" | tr ' ' '\n' | awk -F= -v k="$1" '$1 == k {print $2}'
}

row() {  # the figures of one design on one scenario
  printf '%-11s %-9s %7s %9s %9s %9s %11s %7s %7s %8s %7s\n' "$@"
}

per_waiting() {  # heap per waiting request, when enough wait to tell
  if [ "$1" -ge 1000 ]; then awk -v p="$2" 'BEGIN {printf "%.0f", p}'; else echo -; fi
}

results=()
echo
echo "$(nproc) cores, $(uname -m), $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo 2>/dev/null)"
echo "wall_s: best of $RUNS runs for the program and for cat, one run for the reference"
echo
row scenario design steps lines wall_s peak_MiB lines_per_s vs_cat growth waiting B/wait
for scenario in bench/scenarios/*.inp; do
  name=$(basename "$scenario" .inp)
  log=$out/$name.log

  read -r wall _ < <("$measure" -n "$RUNS" -r "$log" -- "$dir/zuv" "$scenario" "$log")
  peak=$(peak_kib "$dir/zuv" "$scenario" "$log")
  lines=$(wc -l <"$log")
  read -r cat_wall _ < <("$measure" -n "$RUNS" -r "$out/$name.copy" \
                           -o "$out/$name.copy" -- cat "$log")
  figures=$("$profile" "$scenario" "$out/$name.profile.log")
  cmp -s "$log" "$out/$name.profile.log" || {
    echo "bench: the in-process run of $name wrote another event log" >&2
    exit 1
  }
  steps=$(field steps "$figures")
  growth=$(field growth "$figures")
  waiting=$(field waiting "$figures")
  per=$(field bytes_per_waiting "$figures")
  row "$name" program "$steps" "$lines" "$wall" \
    "$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')" \
    "$(awk -v l="$lines" -v w="$wall" 'BEGIN {printf "%.0f", l / w}')" \
    "$(awk -v a="$wall" -v b="$cat_wall" 'BEGIN {printf "%.2f", a / b}')" \
    "$growth" "$waiting" "$(per_waiting "$waiting" "$per")"
  results+=("$name $wall $cat_wall $growth $per")

  if [ "$REFERENCE" != 0 ]; then
    ref_log=$out/$name.reference.log
    if ref=$(timeout "$REFERENCE_TIMEOUT" "$measure" -o "$out/$name.reference.txt" -- \
               "$profile" --reference "$scenario" "$ref_log"); then
      read -r ref_wall ref_peak <<<"$ref"
      ref_figures=$(cat "$out/$name.reference.txt")
      cmp -s "$log" "$ref_log" || {
        echo "bench: the reference model wrote another event log for $name" >&2
        exit 1
      }
      row "" reference "$(field steps "$ref_figures")" "$lines" "$ref_wall" \
        "$(awk -v k="$ref_peak" 'BEGIN {printf "%.1f", k / 1024}')" \
        "$(awk -v l="$lines" -v w="$ref_wall" 'BEGIN {printf "%.0f", l / w}')" \
        "$(awk -v a="$ref_wall" -v b="$cat_wall" 'BEGIN {printf "%.2f", a / b}')" \
        "$(field growth "$ref_figures")" "$(field waiting "$ref_figures")" \
        "$(per_waiting "$(field waiting "$ref_figures")" "$(field bytes_per_waiting "$ref_figures")")"
    else
      row "" reference "-" "-" ">$REFERENCE_TIMEOUT" "-" "-" "-" "-" "-" "-"
    fi
  fi
done

# The overloaded scenario far past its horizon: zuv's engine in-process
# (its event log discarded) and zuvlab stats, each its peak resident memory
# over the requests waiting at the end.
long_run=()
if [ "$HORIZON_TIMES" != 0 ]; then
  scenario=bench/scenarios/overloaded.inp
  horizon=$(tr -d '\r' <"$scenario" | awk -F: '/^0:[0-9]+$/ {h = $2} END {print h}')
  until=$((horizon * HORIZON_TIMES))
  read -r _ zuv_peak < <("$measure" -o "$out/overloaded.long.txt" -- \
                           "$profile" --until "$until" "$scenario" /dev/null)
  long_figures=$(cat "$out/overloaded.long.txt")
  zuv_waiting=$(field waiting "$long_figures")
  read -r _ lab_peak < <("$measure" -o "$out/overloaded.long.csv" -- \
                           "$dir/zuvlab" stats "$scenario" --until "$until" --format csv)
  # The services' table: its rows have a code first and waiting_at_end 7th.
  lab_waiting=$(awk -F, '/^code,name,unit,/ {on = 1; next} /^$/ {on = 0}
                         on {w += $7} END {print w + 0}' "$out/overloaded.long.csv")
  long_run=("$until" "$zuv_peak" "$zuv_waiting" "$(field bytes_per_waiting "$long_figures")"
            "$lab_peak" "$lab_waiting")
fi

goal() {  # goal TEXT VALUE LIMIT: "TEXT: VALUE (goal at most LIMIT): met"
  echo "  $1: $2 (goal at most $3): $(awk -v v="$2" -v g="$3" 'BEGIN {print (v > 0 && v <= g) ? "met" : "MISSED"}')"
}

echo
echo "Goals:"
for result in "${results[@]}"; do
  read -r name wall cat_wall growth per <<<"$result"
  case $name in
    typical)
      goal "typical: zuv's wall time / cat's of its event log, both writing a new file" \
        "$(awk -v a="$wall" -v b="$cat_wall" 'BEGIN {printf "%.2f", a / b}')" 2
      ;;
    overloaded)
      goal "overloaded: step time, last tenth / first tenth" "$growth" 1.5
      echo "  overloaded: heap per waiting request: $(awk -v p="$per" 'BEGIN {printf "%.0f", p}') bytes"
      ;;
  esac
done
if [ ${#long_run[@]} -gt 0 ]; then
  read -r until zuv_peak zuv_waiting zuv_heap lab_peak lab_waiting <<<"${long_run[*]}"
  per_byte() { awk -v k="$1" -v w="$2" 'BEGIN {printf "%.1f", (w > 0) ? k * 1024 / w : 0}'; }
  echo "  overloaded to $until s ($HORIZON_TIMES times its horizon):"
  goal "  zuv: $zuv_waiting waiting, peak $((zuv_peak / 1024)) MiB, bytes per waiting request" \
    "$(per_byte "$zuv_peak" "$zuv_waiting")" 24
  echo "    zuv: heap per waiting request: $(awk -v p="$zuv_heap" 'BEGIN {printf "%.1f", p}') bytes"
  goal "  zuvlab stats: $lab_waiting waiting, peak $((lab_peak / 1024)) MiB, bytes per waiting request" \
    "$(per_byte "$lab_peak" "$lab_waiting")" 32
fi

# zuvlab's replications: parallel efficiency, cost against a zuv run,
# and against the SimPy model.
if [ "${BENCH_LAB:-1}" != 0 ]; then
  BENCH_RUNS=$RUNS bash bench/lab.sh "$dir"
  BENCH_RUNS=$RUNS bash bench/event_salon.sh "$dir"
fi

if [ "$MICRO" != 0 ]; then
  echo
  if [ -x "$dir/bench/zuv_micro_bench" ]; then
    "$dir/bench/zuv_micro_bench" --benchmark_min_time=0.2
  else
    echo "micro-benchmarks skipped: Google Benchmark (libbenchmark-dev) is missing"
  fi
fi

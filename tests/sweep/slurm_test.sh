#!/usr/bin/env bash
# The Slurm sweep of examples/sweep on a one-node cluster that
# examples/sweep/slurm/cluster.sh starts here and stops at the end. The
# array of shards and the merge job are submitted and waited for within a
# bound: the merged summary must equal one replicate run, a task that
# fails must make the merge job fail with a message that names it, and a
# task cancelled with scancel stops with its report and leaves no file.
#   slurm_test.sh ZUVLAB SOURCE_DIR
set -euo pipefail
zuvlab=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd)
bound=${SLURM_TEST_BOUND:-180}
sweep=$source/examples/sweep/slurm

missing=()
for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ] || [ "$(id -u)" != 0 ] || ! id munge >/dev/null 2>&1; then
  echo "a one-node Slurm cluster needs root and the Debian packages slurm-wlm and munge" \
       "(missing: ${missing[*]:-none})" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

work=$(mktemp -d /tmp/zuv-slurm.XXXXXX)
chmod 755 "$work"
stop() {
  bash "$sweep/cluster.sh" stop "$work/cluster" 2>/dev/null || true
  if [ "${KEEP:-0}" = 0 ]; then rm -rf "$work"; else echo "kept $work" >&2; fi
}
trap stop EXIT

fail() {
  echo "slurm_test: $*" >&2
  for log in "$work"/out*/slurm-*.out "$work"/out*/chyba.txt; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }
  done
  exit 1
}

# Without a program to run, the sweep stops before it submits anything.
if ZUVLAB=$work/none bash "$sweep/submit.sh" "$source/examples/kadernictvo.inp" 4 2 \
     "$work/none" >/dev/null 2>"$work/err.txt"; then
  fail "submit.sh without a program succeeded"
fi
grep -q "ZUVLAB=$work/none" "$work/err.txt" || fail "submit.sh without a program: $(cat "$work/err.txt")"

setup=$(bash "$sweep/cluster.sh" start "$work/cluster") || fail "the cluster did not start"
eval "$setup"

# sweep OUT [environment...]: submits 40 replications in 4 shards and waits
# for the merge; its status is submit.sh's.
sweep() {
  local out=$1
  shift
  env "$@" SEED_FROM=3 WAIT=1 timeout "$bound" \
    bash "$sweep/submit.sh" "$source/examples/kadernictvo.inp" 40 4 "$out" \
    >"$out.ids" 2>"$out.err"
}

scenario=$source/examples/kadernictvo.inp
sweep "$work/out" ZUVLAB="$zuvlab" || fail "the sweep failed: $(cat "$work/out.err")"
[ -f "$work/out/summary.txt" ] || fail "the merge job wrote no summary"
[ "$(ls "$work/out"/shard-*.csv | wc -l)" = 4 ] || fail "expected 4 shard files"
"$zuvlab" replicate "$scenario" -n 40 --seed-from 3 >"$work/once.txt"
if ! cmp "$work/out/summary.txt" "$work/once.txt"; then
  diff "$work/out/summary.txt" "$work/once.txt" | head -20 >&2
  fail "the merged summary differs from one run"
fi
echo "Slurm array of 4 shards merged equals one run"

# Task 2 of the array fails: the merge job fails, names it, and leaves no
# summary; submit.sh, waiting, fails with its message.
cat >"$work/failing-zuvlab" <<SCRIPT
#!/bin/sh
case "\$*" in *"--shard 2/"*) echo "task 2 fails on purpose" >&2; exit 3 ;; esac
exec "$zuvlab" "\$@"
SCRIPT
chmod 755 "$work/failing-zuvlab"
if sweep "$work/out-failing" ZUVLAB="$work/failing-zuvlab"; then
  fail "a sweep with a failed task succeeded"
fi
ls "$work/out-failing"/summary.* >/dev/null 2>&1 && fail "a sweep with a failed task wrote a summary"
grep -q "ulohy 2 z 4 nezapisali svoju cast" "$work/out-failing/chyba.txt" ||
  fail "the merge job's message: $(cat "$work/out-failing/chyba.txt" 2>/dev/null)"
cmp -s "$work/out-failing/chyba.txt" "$work/out-failing.err" ||
  fail "submit.sh did not report the merge job's message: $(cat "$work/out-failing.err")"
echo "a failed task fails the merge job"

# A cancelled task: scancel sends SIGTERM to a running zuvlab, which stops
# its replications, reports the signal in the task's output and leaves no
# --out file, finished or not, behind. A hundred thousand services without
# requests make each replication take minutes.
cancel_step() {
  local long=$work/long.inp dir=$work/cancel job state
  {
    printf '%s\r\n' SLUZBY "1:100:100:1:100:A:m" ZDROJE2 "5:1:0:R" RIADENIE "0:30000" "2:1" SLUZBY
    seq 100000 | sed 's/.*/0:0:0:0:0:Nic:ks\r/'
  } >"$long"
  mkdir -p "$dir"
  job=$(sbatch --parsable --output="$dir/task.out" \
          --wrap "exec '$zuvlab' replicate '$long' -n 100 --jobs 1 --out '$dir/s.csv'")
  job=${job%%;*}
  # Running, and past its start: the --out file is being written beside its name.
  deadline=$((SECONDS + bound))
  until ls -A "$dir" | grep -q '^\.s\.csv\.'; do
    [ $SECONDS -lt $deadline ] || fail "the task to cancel did not start: $(squeue -h -j "$job")"
    sleep 0.2
  done
  scancel "$job"
  deadline=$((SECONDS + 60))
  while squeue -h -j "$job" 2>/dev/null | grep -q .; do
    [ $SECONDS -lt $deadline ] || fail "the cancelled task did not end: $(squeue -h -j "$job")"
    sleep 0.2
  done
  grep -q '^Chyba 143: prerusenie signalom SIGTERM' "$dir/task.out" ||
    fail "the cancelled task reported: $(cat "$dir/task.out")"
  [ -z "$(ls -A "$dir" | grep -v '^task\.out$')" ] ||
    fail "the cancelled task left: $(ls -A "$dir")"
  echo "a cancelled task stopped with its report and left no file"
}
cancel_step

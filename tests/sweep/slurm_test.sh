#!/usr/bin/env bash
# The Slurm sweep of examples/sweep on a one-node cluster started here:
# munged (as user munge, with a key of its own) and slurmctld and slurmd on
# this host, all with their files in a temporary directory and on ports of
# their own. The array of shards and the merge job that depends on it are
# submitted, waited for within a bound, and the merged summary must equal
# one replicate run. The daemons started here are stopped at the end.
#   slurm_test.sh ZUVLAB SOURCE_DIR
set -euo pipefail
zuvlab=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd)
bound=${SLURM_TEST_BOUND:-180}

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
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  if [ "${KEEP:-0}" = 0 ]; then rm -rf "$work"; else echo "kept $work" >&2; fi
}
trap stop EXIT

fail() {
  echo "slurm_test: $*" >&2
  for log in "$work"/log/* "$work"/munge/*.log "$work"/out/slurm-*.out; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }
  done
  exit 1
}

# munge: a key of its own, a socket of its own.
mkdir -p "$work/munge" "$work/log"
chown munge:munge "$work/munge"
chmod 755 "$work/munge"
runuser -u munge -- mungekey --create --keyfile="$work/munge/munge.key"
socket=$work/munge/munge.socket
runuser -u munge -- munged --foreground --socket="$socket" --key-file="$work/munge/munge.key" \
  --log-file="$work/munge/munged.log" --pid-file="$work/munge/munged.pid" \
  --seed-file="$work/munge/munged.seed" >"$work/log/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || fail "munged did not start"
# The daemon itself, beside runuser that started it.
[ -s "$work/munge/munged.pid" ] && pids+=("$(cat "$work/munge/munged.pid")")

# Slurm: ports picked from the process number, so that two runs of this
# test on one machine keep apart.
host=$(hostname -s)
port=$((20000 + ($$ % 2000) * 2))
mkdir -p "$work/state" "$work/spool" "$work/out"
conf=$work/slurm.conf
cat >"$conf" <<CONF
ClusterName=zuvtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=zuv Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$conf
slurmctld -D -i -f "$conf" >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$conf" >"$work/log/slurmd.out" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  state=$(sinfo -h -n "$host" -o %t 2>/dev/null || true)
  case $state in idle*|mix*|alloc*) break ;; esac
  sleep 0.2
done
case $state in idle*|mix*|alloc*) ;; *) fail "the node did not come up (state '$state')" ;; esac

scenario=$source/examples/kadernictvo.inp
read -r array merge < <(ZUVLAB=$zuvlab SEED_FROM=3 bash "$source/examples/sweep/slurm/submit.sh" \
                          "$scenario" 40 4 "$work/out")
deadline=$((SECONDS + bound))
while squeue -h -j "$array,$merge" 2>/dev/null | grep -q .; do
  [ $SECONDS -lt $deadline ] || fail "the jobs did not end within $bound s: $(squeue -h -j "$array,$merge")"
  sleep 0.5
done
[ -f "$work/out/summary.txt" ] || fail "the merge job wrote no summary"
[ "$(ls "$work/out"/shard-*.csv | wc -l)" = 4 ] || fail "expected 4 shard files"
"$zuvlab" replicate "$scenario" -n 40 --seed-from 3 >"$work/once.txt"
if ! cmp "$work/out/summary.txt" "$work/once.txt"; then
  diff "$work/out/summary.txt" "$work/once.txt" | head -20 >&2
  fail "the merged summary differs from one run"
fi
echo "Slurm array of 4 shards merged equals one run"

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

#!/usr/bin/env bash
# A one-node Slurm cluster on this machine, for trying the sweep (and the
# one its test runs on): munged with a key of its own, slurmctld and slurmd,
# all with their files in DIR and on ports of their own, so that nothing of
# the machine's own configuration is used or changed.
#
#   examples/sweep/slurm/cluster.sh start DIR   # prints the line to source
#   examples/sweep/slurm/cluster.sh stop DIR
#
# start waits until the node is up and prints `export SLURM_CONF=...`;
# after it, sbatch, squeue and the sweep's submit.sh use the cluster:
#
#   eval "$(examples/sweep/slurm/cluster.sh start /tmp/klaster)"
#   examples/sweep/slurm/submit.sh examples/kadernictvo.inp 1000 8 /tmp/vysledky
#   examples/sweep/slurm/cluster.sh stop /tmp/klaster
#
# Needs root and the Debian packages slurm-wlm and munge. SLURM_PORT picks
# the first of the two ports (default: from the process number).
# Messages go to standard error; the daemons' logs to DIR/log/.
set -euo pipefail

usage() {
  echo "Pouzitie: $0 start|stop ADRESAR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
mkdir_dir() { mkdir -p "$1" && cd "$1" && pwd; }

# stop DIR: ends the daemons whose process numbers DIR holds, and waits
# for them; the files stay.
stop() {
  local dir=$1 pid
  for file in "$dir"/run/*.pid; do
    [ -f "$file" ] || continue
    pid=$(cat "$file")
    kill "$pid" 2>/dev/null || true
  done
  for file in "$dir"/run/*.pid; do
    [ -f "$file" ] || continue
    pid=$(cat "$file")
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$file"
  done
}

fail() {
  echo "$0: $*" >&2
  for log in "$dir"/log/*; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }
  done
  stop "$dir"
  exit 1
}

case $action in
  stop)
    [ -d "$2" ] || { echo "$0: $2 nie je adresar" >&2; exit 1; }
    stop "$(cd "$2" && pwd)"
    exit 0
    ;;
  start) ;;
  *) usage ;;
esac

missing=()
for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo runuser; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "$0: chybaju ${missing[*]} (baliky slurm-wlm a munge)" >&2
  exit 1
fi
if [ "$(id -u)" != 0 ] || ! id munge >/dev/null 2>&1; then
  echo "$0: klaster spusta len root, s pouzivatelom munge (balik munge)" >&2
  exit 1
fi

dir=$(mkdir_dir "$2")
chmod 755 "$dir"
mkdir -p "$dir/munge" "$dir/log" "$dir/run" "$dir/state" "$dir/spool"
[ -n "$(ls "$dir"/run/*.pid 2>/dev/null)" ] && {
  echo "$0: v $dir uz klaster bezi (zastav ho: $0 stop $dir)" >&2
  exit 1
}

# munge: a key of its own, a socket of its own.
chown munge:munge "$dir/munge"
chmod 755 "$dir/munge"
rm -f "$dir/munge/munge.key"
runuser -u munge -- mungekey --create --keyfile="$dir/munge/munge.key"
socket=$dir/munge/munge.socket
runuser -u munge -- munged --foreground --socket="$socket" \
  --key-file="$dir/munge/munge.key" --log-file="$dir/munge/munged.log" \
  --pid-file="$dir/munge/munged.pid" --seed-file="$dir/munge/munged.seed" \
  >"$dir/log/munged.out" 2>&1 </dev/null &
echo $! >"$dir/run/runuser.pid"
for _ in $(seq 50); do [ -S "$socket" ] && [ -s "$dir/munge/munged.pid" ] && break; sleep 0.1; done
[ -S "$socket" ] || fail "munged sa nespustil"
cp "$dir/munge/munged.pid" "$dir/run/munged.pid"

host=$(hostname -s)
port=${SLURM_PORT:-$((20000 + ($$ % 2000) * 2))}
conf=$dir/slurm.conf
cat >"$conf" <<CONF
ClusterName=zuv
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
MpiDefault=none
ReturnToService=2
MinJobAge=3600
SlurmdParameters=config_overrides
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=zuv Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$conf
slurmctld -D -i -f "$conf" >"$dir/log/slurmctld.out" 2>&1 </dev/null &
echo $! >"$dir/run/slurmctld.pid"
slurmd -D -f "$conf" >"$dir/log/slurmd.out" 2>&1 </dev/null &
echo $! >"$dir/run/slurmd.pid"
state=
for _ in $(seq 300); do
  state=$(sinfo -h -n "$host" -o %t 2>/dev/null || true)
  case $state in idle*|mix*|alloc*) break ;; esac
  sleep 0.2
done
case $state in idle*|mix*|alloc*) ;; *) fail "uzol sa nespustil (stav '$state')" ;; esac
echo "export SLURM_CONF=$conf"

#!/usr/bin/env bash
# A sweep on a Slurm cluster: a job array with one task per part, and a
# merge job that runs once the whole array has ended.
#
#   examples/sweep/slurm/submit.sh SCENARIO N SHARDS DIR [sbatch options]
#
# DIR must be on a file system that every node sees; the summary appears
# as DIR/summary.txt once the merge job has run, and Slurm's own output
# of each task in DIR/slurm-*.out. When a task fails, the merge job fails
# too and writes DIR/chyba.txt instead of the summary. Prints the job
# numbers of the array and of the merge.
#
# Environment: ZUVLAB (the program; default the build of this source tree,
# build/release/zuvlab, else zuvlab on the PATH; the nodes must see it at
# the same path), SEED_FROM, FORMAT (text, csv, json), WAIT (1: wait for
# the merge job, then exit 0 with the summary's name on standard error, or
# 1 with the contents of chyba.txt).
set -euo pipefail

if [ $# -lt 4 ]; then
  echo "Pouzitie: $0 SCENAR N CASTI ADRESAR [volby sbatch]" >&2
  exit 2
fi
scenario=$1 replications=$2 shards=$3 dir=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../find_zuvlab.sh" "$here/.."
if ! command -v sbatch >/dev/null 2>&1; then
  echo "$0: chyba sbatch (balik slurm-wlm alebo klaster: $here/cluster.sh)" >&2
  exit 1
fi
[ -f "$scenario" ] || { echo "$0: scenar $scenario neexistuje" >&2; exit 1; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
scenario=$(cd "$(dirname "$scenario")" && pwd)/$(basename "$scenario")
rm -f "$dir"/shard-*.csv "$dir"/summary.* "$dir"/chyba.txt

export SCENARIO=$scenario REPLICATIONS=$replications SHARDS=$shards OUT=$dir
export ZUVLAB=$zuvlab
array=$(sbatch --parsable "$@" --array=0-$((shards - 1)) --export=ALL \
          --output="$dir/slurm-%A_%a.out" "$here/shard.sbatch")
array=${array%%;*}
merge=$(sbatch --parsable "$@" --dependency=afterany:"$array" \
          --export=ALL,ARRAY="$array" --output="$dir/slurm-%j.out" "$here/merge.sbatch")
merge=${merge%%;*}
echo "$array $merge"

[ "${WAIT:-0}" = 1 ] || exit 0
while squeue -h -j "$merge" 2>/dev/null | grep -q .; do sleep 1; done
if [ -f "$dir/chyba.txt" ]; then
  cat "$dir/chyba.txt" >&2
  exit 1
fi
summary=$(ls "$dir"/summary.* 2>/dev/null | head -1)
if [ -z "$summary" ]; then
  echo "$0: zlucovacia uloha $merge skoncila bez suhrnu (pozri $dir/slurm-$merge.out)" >&2
  exit 1
fi
echo "$summary" >&2

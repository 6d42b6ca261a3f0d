#!/usr/bin/env bash
# A sweep on a Slurm cluster: a job array with one task per part, and a
# merge job that waits for the whole array to succeed.
#
#   examples/sweep/slurm/submit.sh SCENARIO N SHARDS DIR [sbatch options]
#
# DIR must be on a file system that every node sees; the summary appears
# as DIR/summary.txt once the merge job has run, and Slurm's own output
# of each task in DIR/slurm-*.out. Environment: ZUVLAB (the program,
# default zuvlab on the nodes' PATH), SEED_FROM, FORMAT (text, csv, json).
# Prints the job numbers of the array and of the merge.
set -euo pipefail

if [ $# -lt 4 ]; then
  echo "Pouzitie: $0 SCENAR N CASTI ADRESAR [volby sbatch]" >&2
  exit 2
fi
scenario=$1 replications=$2 shards=$3 dir=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
scenario=$(cd "$(dirname "$scenario")" && pwd)/$(basename "$scenario")
rm -f "$dir"/shard-*.csv "$dir"/summary.*

export SCENARIO=$scenario REPLICATIONS=$replications SHARDS=$shards OUT=$dir
export ZUVLAB=${ZUVLAB:-zuvlab}
array=$(sbatch --parsable "$@" --array=0-$((shards - 1)) --export=ALL \
          --output="$dir/slurm-%A_%a.out" "$here/shard.sbatch")
array=${array%%;*}
merge=$(sbatch --parsable "$@" --dependency=afterok:"$array" --kill-on-invalid-dep=yes \
          --export=ALL --output="$dir/slurm-%j.out" "$here/merge.sbatch")
merge=${merge%%;*}
echo "$array $merge"

#!/usr/bin/env bash
# A sweep on the cores of one or more machines with GNU parallel: the
# replications are cut into SHARDS parts (replication i goes to part
# i mod SHARDS), each part runs as its own zuvlab process and writes its
# rows to DIR/shard-K.csv, and zuvlab merge prints the summary, the same
# bytes as one `zuvlab replicate SCENARIO -n N` would.
#
#   examples/sweep/parallel.sh SCENARIO N SHARDS DIR [replicate options]
#
# e.g. examples/sweep/parallel.sh examples/kadernictvo.inp 1000 8 vysledky
# Extra options (--seed-from S, --format json) go to every part and to the
# merge where they belong. To spread the parts over machines, add GNU
# parallel's own --sshlogin options to PARALLEL (the scenario and DIR must
# then be on a shared file system). The program is ZUVLAB when set, else
# the build of this source tree (build/release/zuvlab), else zuvlab on the
# PATH; without one the script stops with a message.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -lt 4 ]; then
  echo "Pouzitie: $0 SCENAR N CASTI ADRESAR [volby replicate]" >&2
  exit 2
fi
scenario=$1 replications=$2 shards=$3 dir=$4
shift 4
source "$here/find_zuvlab.sh" "$here"
if ! command -v parallel >/dev/null 2>&1; then
  echo "$0: chyba GNU parallel (balik parallel)" >&2
  exit 1
fi

# --format belongs to the merge; everything else to the parts.
part_options=() merge_options=()
while [ $# -gt 0 ]; do
  case $1 in
    --format) merge_options+=("$1" "$2"); shift 2 ;;
    *) part_options+=("$1"); shift ;;
  esac
done

mkdir -p "$dir"
rm -f "$dir"/shard-*.csv
# One part per job slot; each part one thread, so parts = cores is best.
parallel --will-cite --halt now,fail=1 -j "$shards" \
  "$zuvlab" replicate "$scenario" -n "$replications" "${part_options[@]}" \
  --jobs 1 --quiet --shard '{}'/"$shards" --out "$dir"/shard-'{}'.csv '>' /dev/null \
  ::: $(seq 0 $((shards - 1)))
"$zuvlab" merge "${merge_options[@]}" "$dir"/shard-*.csv

#!/usr/bin/env bash
# The merge of a sweep: runs once every task of the array has ended, well
# or not (submit.sh gives it --dependency=afterany on the array). When
# every task left its shard and the shards merge, it writes the summary to
# $OUT/summary.txt (or .csv / .json with FORMAT). Otherwise it fails: no
# summary, and $OUT/chyba.txt, like this job's own Slurm output, says which
# tasks failed or why the shards do not merge.
#SBATCH --job-name=zuv-merge
#SBATCH --cpus-per-task=1
set -euo pipefail
format=${FORMAT:-text}
ext=$format
[ "$format" = text ] && ext=txt
rm -f "$OUT/chyba.txt" "$OUT/summary.$ext"

failed() {
  printf 'Zlucenie zlyhalo: %s\n' "$*" | tee "$OUT/chyba.txt" >&2
  exit 1
}

missing=()
for k in $(seq 0 $((SHARDS - 1))); do
  [ -s "$OUT/shard-$k.csv" ] || missing+=("$k")
done
if [ ${#missing[@]} -gt 0 ]; then
  # Each failed task's Slurm output, with its last line.
  logs=
  for k in "${missing[@]}"; do
    log=$OUT/slurm-${ARRAY:-*}_$k.out
    logs+="; $log"
    [ -f "$log" ] && [ -s "$log" ] && logs+=": $(tail -n 1 "$log")"
  done
  failed "ulohy ${missing[*]} z $SHARDS nezapisali svoju cast$logs"
fi
if ! "${ZUVLAB:-zuvlab}" merge --format "$format" "$OUT"/shard-*.csv \
       >"$OUT/summary.$ext.tmp" 2>"$OUT/merge.err"; then
  failed "$(cat "$OUT/merge.err")"
fi
rm -f "$OUT/merge.err"
mv "$OUT/summary.$ext.tmp" "$OUT/summary.$ext"

#!/usr/bin/env bash
# The merge of a sweep: runs after every task of the array has ended well
# (submit.sh gives it --dependency=afterok on the array) and writes the
# summary to $OUT/summary.txt (or .csv / .json with FORMAT).
#SBATCH --job-name=zuv-merge
#SBATCH --cpus-per-task=1
set -euo pipefail
format=${FORMAT:-text}
ext=$format
[ "$format" = text ] && ext=txt
"${ZUVLAB:-zuvlab}" merge --format "$format" "$OUT"/shard-*.csv >"$OUT/summary.$ext"

#!/usr/bin/env bash
# One part of a sweep as one task of a Slurm job array: task K runs the
# replications i with i mod SHARDS = K and writes them to
# $OUT/shard-K.csv. Submitted by submit.sh, which sets SCENARIO,
# REPLICATIONS, SHARDS, OUT and ZUVLAB in the job's environment.
#SBATCH --job-name=zuv-sweep
#SBATCH --cpus-per-task=1
set -euo pipefail
: "${SLURM_ARRAY_TASK_ID:?run as a job array task (sbatch --array)}"
"${ZUVLAB:-zuvlab}" replicate "$SCENARIO" -n "$REPLICATIONS" ${SEED_FROM:+--seed-from "$SEED_FROM"} \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" --quiet \
  --shard "$SLURM_ARRAY_TASK_ID/$SHARDS" --out "$OUT/shard-$SLURM_ARRAY_TASK_ID.csv" >/dev/null

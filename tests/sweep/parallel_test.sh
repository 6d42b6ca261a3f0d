#!/usr/bin/env bash
# The GNU parallel sweep of examples/sweep: 8 shards merged give the same
# bytes as one replicate run, in text and in JSON.
#   parallel_test.sh ZUVLAB SOURCE_DIR
set -euo pipefail
zuvlab=$1 source=$2

if ! command -v parallel >/dev/null 2>&1; then
  echo "GNU parallel is missing (Debian package parallel)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scenario=$source/examples/kadernictvo.inp
for format in text json; do
  ZUVLAB=$zuvlab bash "$source/examples/sweep/parallel.sh" "$scenario" 60 8 "$work/parts" \
    --seed-from 7 --format "$format" >"$work/merged"
  [ "$(ls "$work/parts" | wc -l)" = 8 ] || { echo "expected 8 shard files" >&2; exit 1; }
  "$zuvlab" replicate "$scenario" -n 60 --seed-from 7 --format "$format" >"$work/once"
  if ! cmp "$work/merged" "$work/once"; then
    diff "$work/merged" "$work/once" | head -20 >&2
    exit 1
  fi
done
echo "8 shards merged equal one run"

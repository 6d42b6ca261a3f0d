#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in $BUILD/fuzz and runs each for a
# bounded time on its seed corpus (fuzz/corpus/<target>/). New inputs go to
# $BUILD/fuzz/corpus/<target>/, findings to $BUILD/fuzz/artifacts/.
#
# Environment: BUILD (default build), JOBS (build jobs, default nproc),
# FUZZ_SECONDS (time per target, default 60), FUZZ_TARGETS (default both),
# FUZZ_WORKERS (parallel fuzzing processes per target, default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
FUZZ_TARGETS=${FUZZ_TARGETS:-scenario_fuzzer run_fuzzer}
FUZZ_WORKERS=${FUZZ_WORKERS:-1}
dir=$BUILD/fuzz

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing (Debian packages clang and libclang-rt-dev)" >&2
  exit 1
fi
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

CC=clang CXX=clang++ cmake -S . -B "$dir" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_FUZZ=ON -DZUV_TESTS=OFF
cmake --build "$dir" -j "$JOBS"

mkdir -p "$dir/artifacts"
status=0
for target in $FUZZ_TARGETS; do
  corpus=$dir/corpus/$target
  mkdir -p "$corpus"
  echo "== $target: $FUZZ_SECONDS s"
  options=(-max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -dict=fuzz/zuv.dict
           -artifact_prefix="$dir/artifacts/$target-")
  if [ "$FUZZ_WORKERS" -gt 1 ]; then options+=(-fork="$FUZZ_WORKERS"); fi
  # The first corpus folder receives the new inputs; the seeds stay as
  # they are.
  if ! "$dir/fuzz/$target" "${options[@]}" "$corpus" "fuzz/corpus/$target"; then
    echo "fuzz: $target found a failure; see $dir/artifacts/" >&2
    status=1
  fi
done
exit $status

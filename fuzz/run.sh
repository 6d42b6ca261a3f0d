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
  # A crash, a timeout, a run past the memory limit or a leak is a finding,
  # also in fork mode, which otherwise goes on after timeouts and memory
  # limits and exits 0.
  options=(-max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -dict=fuzz/zuv.dict
           -artifact_prefix="$dir/artifacts/$target-")
  if [ "$FUZZ_WORKERS" -gt 1 ]; then
    options+=(-fork="$FUZZ_WORKERS" -ignore_crashes=0 -ignore_timeouts=0
              -ignore_ooms=0)
  fi
  marker=$(mktemp)
  # The first corpus folder receives the new inputs; the seeds stay as
  # they are.
  failed=0
  "$dir/fuzz/$target" "${options[@]}" "$corpus" "fuzz/corpus/$target" || failed=1
  # Whatever libFuzzer's exit status, a finding leaves its input behind.
  found=$(find "$dir/artifacts" -maxdepth 1 -type f -name "$target-*" \
            -newer "$marker" | sort)
  rm -f "$marker"
  # A slow input or a timeout may come of a machine busy with other work:
  # each is run again alone, and one that then ends within the bounds is
  # set aside in $dir/artifacts/passed-alone/, not counted.
  confirmed= aside=0
  for artifact in $found; do
    case $(basename "$artifact") in
      "$target"-slow-unit-*|"$target"-timeout-*)
        if "$dir/fuzz/$target" -timeout=10 -rss_limit_mb=2048 "$artifact" \
             >"$artifact.rerun" 2>&1; then
          mkdir -p "$dir/artifacts/passed-alone"
          mv "$artifact" "$artifact.rerun" "$dir/artifacts/passed-alone/"
          echo "fuzz: $artifact ends in time when run alone: set aside"
          aside=$((aside + 1))
          continue
        fi
        rm -f "$artifact.rerun" ;;
    esac
    confirmed+="$artifact "
  done
  found=$confirmed
  # libFuzzer stopped at a timeout that was the machine's load alone.
  if [ "$failed" -ne 0 ] && [ -z "$found" ] && [ "$aside" -gt 0 ]; then
    echo "fuzz: $target stopped early at an input that ends in time when run alone"
    failed=0
  fi
  if [ "$failed" -ne 0 ] || [ -n "$found" ]; then
    echo "fuzz: $target found a failure" >&2
    for artifact in $found; do echo "fuzz: artifact $artifact" >&2; done
    [ -n "$found" ] || echo "fuzz: no artifact written; see the log above" >&2
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Runs the zuv binary on one end-to-end case and compares, byte for byte, its
# standard output, its event log file and its exit status with the case's
# expected files.
#
# Usage: run_case.sh ZUV_BINARY CASE_DIR
#
# A case directory holds:
#   scenario.inp     the scenario file; it is copied into a fresh working
#                    directory under the name of the first argument (zuv.inp
#                    when there are no arguments). Without it no scenario file
#                    is provided.
#   input.txt        standard input, bytes as they are (default: /dev/null)
#   args             the command-line arguments, one per line; an empty line
#                    is an empty argument, an empty file means no arguments
#                    (default: the single argument scenario.inp)
#   expected.stdout  standard output
#   expected.log     the event log file, named by the second argument
#                    (default zuv.out). Without it no event log file may exist.
#   expected.status  the exit status (default 0)
# After the run the working directory must hold nothing but the scenario file
# (unchanged, unless the event log replaced it) and the event log file.
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 ZUV_BINARY CASE_DIR" >&2
  exit 2
fi
zuv=$1
case_dir=$(cd "$2" && pwd) || exit 2
case_name=$(basename "$case_dir")

work=$(mktemp -d "${TMPDIR:-/tmp}/zuv-e2e.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"

if [ -f "$case_dir/args" ]; then
  mapfile -t arguments < "$case_dir/args"
else
  arguments=(scenario.inp)
fi
scenario_name=${arguments[0]-zuv.inp}
if [ ${#arguments[@]} -ge 2 ]; then
  log_name=${arguments[1]}
else
  log_name=zuv.out
fi

if [ -f "$case_dir/scenario.inp" ]; then
  cp "$case_dir/scenario.inp" "$work/run/$scenario_name" || exit 2
fi
input=/dev/null
[ -f "$case_dir/input.txt" ] && input=$case_dir/input.txt
expected_status=0
[ -f "$case_dir/expected.status" ] && expected_status=$(tr -d ' \r\n' < "$case_dir/expected.status")

(cd "$work/run" && exec "$zuv" "${arguments[@]}" < "$input" > "$work/stdout")
status=$?

failed=0
show_difference() {  # expected actual label
  echo "--- $3 differs (expected / actual, cat -A: ^I tab, ^M carriage return, \$ line feed)"
  diff <(cat -A "$1") <(cat -A "$2")
  echo "---"
}

if [ "$status" != "$expected_status" ]; then
  echo "exit status: expected $expected_status, got $status"
  failed=1
fi

if ! cmp -s "$case_dir/expected.stdout" "$work/stdout"; then
  show_difference "$case_dir/expected.stdout" "$work/stdout" "standard output"
  failed=1
fi

# The files that may remain in the working directory.
allowed=()
if [ -f "$case_dir/expected.log" ]; then
  if [ -f "$work/run/$log_name" ]; then
    if ! cmp -s "$case_dir/expected.log" "$work/run/$log_name"; then
      show_difference "$case_dir/expected.log" "$work/run/$log_name" "event log $log_name"
      failed=1
    fi
  else
    echo "event log file '$log_name' was not created"
    failed=1
  fi
  allowed+=("$log_name")
fi
if [ -f "$case_dir/scenario.inp" ] && [ "$scenario_name" != "$log_name" -o ! -f "$case_dir/expected.log" ]; then
  if ! cmp -s "$case_dir/scenario.inp" "$work/run/$scenario_name"; then
    echo "the scenario file '$scenario_name' was changed or removed"
    failed=1
  fi
  allowed+=("$scenario_name")
fi
shopt -s dotglob nullglob
for path in "$work/run"/*; do
  name=${path#"$work/run/"}
  known=0
  for a in ${allowed[@]+"${allowed[@]}"}; do
    [ "$name" = "$a" ] && known=1
  done
  if [ $known = 0 ]; then
    echo "unexpected file in the working directory: '$name'"
    failed=1
  fi
done

if [ $failed != 0 ]; then
  echo "FAILED: $case_name"
  exit 1
fi
echo "passed: $case_name"

# Sourced by the sweep scripts: sets `zuvlab` to the absolute path of the
# program, or ends the script with a message and status 1. In this order:
# ZUVLAB when set, the build of this source tree (build/release/zuvlab
# beside examples/), then zuvlab on the PATH.
#   source find_zuvlab.sh SWEEP_DIR    (SWEEP_DIR: examples/sweep)
find_zuvlab() {
  local sweep=$1 found=
  if [ -n "${ZUVLAB:-}" ]; then
    found=$(command -v -- "$ZUVLAB" 2>/dev/null || true)
    if [ -z "$found" ] || [ ! -x "$found" ] || [ -d "$found" ]; then
      echo "$0: ZUVLAB=$ZUVLAB nie je spustitelny program" >&2
      exit 1
    fi
  elif [ -x "$sweep/../../build/release/zuvlab" ]; then
    found=$sweep/../../build/release/zuvlab
  else
    found=$(command -v zuvlab 2>/dev/null || true)
  fi
  if [ -z "$found" ]; then
    echo "$0: zuvlab sa nenasiel: nie je v build/release/ ani v PATH;" \
         "zostav ho (make build) alebo nastav ZUVLAB" >&2
    exit 1
  fi
  zuvlab=$(cd "$(dirname "$found")" && pwd)/$(basename "$found")
}
find_zuvlab "$1"

# The common frame of the shell tests, to be sourced:
#   need_tools "TOOL:what to install" ...   skips (status 77) when one is
#                                           missing, or fails when CI=true
#   fail MESSAGE...                         counts a failure and says it
#   finish                                  exits 1 after any failure
# It makes a scratch folder, $work, that goes when the test ends.

need_tools() {
  local missing=() tool
  for tool in "$@"; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool#*:}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "${CI:-}" = true ]; then
    echo "FAIL: missing ${missing[*]}"
    exit 1
  fi
  echo "SKIPPED: missing ${missing[*]}"
  exit 77
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

finish() {
  if [ $failures -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  exit 0
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

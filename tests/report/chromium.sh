# Headless Chromium for the report's tests and screenshots, sourced by
# bash scripts: sets `chromium` (empty when not installed) and defines
#   browser WORK_DIR CHROMIUM_ARGS...
# which runs it offline with a fresh profile under WORK_DIR (the sandbox off
# only when running as root, where Chromium refuses it).
chromium=$(command -v chromium || command -v chromium-browser || true)

browser() {
  local work=$1
  shift
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  local flags=(--headless --disable-gpu --disable-quic --no-first-run
               --disable-background-networking --disable-component-update
               --disable-sync --disable-dev-shm-usage --hide-scrollbars
               --user-data-dir="$profile")
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  timeout 120 "$chromium" "${flags[@]}" "$@" 2>"$profile.log"
  local status=$?
  [ $status -eq 0 ] || cat "$profile.log" >&2
  rm -rf "$profile" "$profile.log"
  return $status
}

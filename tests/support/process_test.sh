# Helpers of the shell tests that drive real processes, to be sourced:
#   crlf LINE...                 prints each LINE ended with CR LF
#   wait_until SECONDS COMMAND...  polls until COMMAND succeeds; returns 1
#                                  when SECONDS pass first

crlf() { printf '%s\r\n' "$@"; }

wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.02
  done
}

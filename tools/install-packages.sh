#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that this machine
# lacks, saying which, so that `make run`, `make test` and CI need no other
# set-up.
#
#   install-packages.sh run|test [PACKAGES_FILE]
#
# "run" takes the packages that building both programs needs (the group
# "#@ run" of the list), "test" every package of the list. Nothing is
# printed when nothing is missing. As root the missing packages are
# installed with apt-get; otherwise the one apt-get line that would install
# them is printed and the script ends with status 1, so that make stops
# before a build that cannot succeed. On a machine without dpkg nothing can
# be checked: the script says so and ends with status 0.
set -u

group=${1:-}
list=${2:-$(dirname "$0")/packages.txt}
case $group in
  run | test) ;;
  *) echo "usage: $0 run|test [PACKAGES_FILE]" >&2; exit 2 ;;
esac
[ -r "$list" ] || { echo "$0: cannot read $list" >&2; exit 2; }

# The packages of the group: every word outside comments, for "run" only
# those after the line "#@ run" and before the next "#@" line.
packages=$(awk -v group="$group" '
  /^#@/ { inside = ($2 ~ /^run:?$/); next }
  { sub(/#.*/, "") }
  group == "test" || inside { for (i = 1; i <= NF; i++) print $i }
' "$list")

if ! command -v dpkg-query > /dev/null 2>&1; then
  echo "not a Debian system: cannot check for the packages of $list;" \
       "install their equivalents:" $packages >&2
  exit 0
fi

need=()
for package in $packages; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] ||
    need+=("$package")
done
[ ${#need[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages: ${need[*]}" >&2
  echo "install them as root, then run make again:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${need[*]}" >&2
  exit 1
fi
echo "installing the missing Debian packages: ${need[*]}" >&2
DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2 &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >&2 || {
    echo "apt-get could not install: ${need[*]}" >&2
    exit 1
  }

#!/usr/bin/env bash
# The GNU parallel sweep of examples/sweep: 8 shards merged give the same
# bytes as one replicate run, in text and in JSON; the script finds the
# program on its own, or says that it cannot.
#   parallel_test.sh ZUVLAB SOURCE_DIR
set -euo pipefail
zuvlab=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd)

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

# Without ZUVLAB the script finds the program in the build of its source
# tree, else on the PATH, else stops with a message. Copies of the scripts
# stand in a tree of their own.
unset ZUVLAB
mkdir -p "$work/tree/examples/sweep" "$work/tree/build/release" "$work/bare" "$work/bin"
cp "$source/examples/sweep/parallel.sh" "$source/examples/sweep/find_zuvlab.sh" \
  "$work/tree/examples/sweep/"
cp "$source/examples/sweep/parallel.sh" "$source/examples/sweep/find_zuvlab.sh" "$work/bare/"
ln -s "$(cd "$(dirname "$zuvlab")" && pwd)/$(basename "$zuvlab")" "$work/tree/build/release/zuvlab"
ln -s "$work/tree/build/release/zuvlab" "$work/bin/zuvlab"
path=$(dirname "$(command -v parallel)"):/usr/bin:/bin
"$zuvlab" replicate "$scenario" -n 6 >"$work/once"
for where in tree path; do
  case $where in
    tree) script=$work/tree/examples/sweep/parallel.sh search=$path ;;
    path) script=$work/bare/parallel.sh search=$work/bin:$path ;;
  esac
  (cd "$work/tree" && PATH=$search bash "$script" "$scenario" 6 2 "$work/$where") \
    >"$work/merged" || { echo "zuvlab from the $where: the sweep failed" >&2; exit 1; }
  cmp -s "$work/merged" "$work/once" || { echo "zuvlab from the $where: another summary" >&2; exit 1; }
done
if PATH=$path bash "$work/bare/parallel.sh" "$scenario" 6 2 "$work/none" >/dev/null 2>"$work/err"; then
  echo "no zuvlab anywhere: the sweep succeeded" >&2
  exit 1
fi
grep -q "zuvlab sa nenasiel" "$work/err" || { echo "no zuvlab anywhere: $(cat "$work/err")" >&2; exit 1; }
[ -e "$work/none" ] && { echo "no zuvlab anywhere: the sweep made its folder" >&2; exit 1; }
echo "the program is found in the build, on the PATH, or named as missing"

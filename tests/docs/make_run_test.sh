#!/usr/bin/env bash
# `make run` on a fresh copy of the tracked files, with GoogleTest hidden
# from CMake: it builds both programs without the tests, prints nothing but
# the example's event log, and leaves the binaries where the README says; a
# failing build shows its output. Without root, `make run` and `make test`
# on a machine that lacks a listed package print the one apt-get line that
# installs it and stop before they build. The commands that the README and its chapter on the
# file formats give next then leave the copy clean for git.
#
#   make_run_test.sh SOURCE_DIR
set -u
source=$(realpath "$1")

work=$(mktemp -d "${TMPDIR:-/tmp}/zuv-make-run.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
copy=$work/zuv
mkdir "$copy"
git -C "$source" ls-files -z | (cd "$source" && tar --null -T - -cf -) |
  tar -xf - -C "$copy" || exit 2
cd "$copy" || exit 2
git init -q && git add -A &&
  git -c user.name=test -c user.email=test@localhost commit -qm copy || exit 2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A make that runs as if typed at a shell, not as part of the build that
# runs this test.
fresh_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u BUILD -u JOBS -u CMAKE_FLAGS -u EXAMPLE -u PACKAGES \
    make JOBS=4 "$@"
}
hidden=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON

# The hiding works: the tests cannot be configured.
if cmake -S . -B "$work/with-tests" "$hidden" > "$work/cmake.txt" 2>&1; then
  fail "GoogleTest is still found when hidden"
fi

fresh_make run CMAKE_FLAGS="$hidden" > "$work/run.txt" 2>&1
status=$?
[ $status = 0 ] || { fail "make run: status $status"; head -40 "$work/run.txt"; }
[ -x build/release/zuv ] || fail "make run left no build/release/zuv"
[ -x build/release/zuvlab ] || fail "make run left no build/release/zuvlab"
[ -e build/release/tests/zuv_unit_tests ] && fail "make run built the tests"
cmp -s "$work/run.txt" build/run/udalosti.out ||
  fail "make run printed more than the event log: $(head -3 "$work/run.txt")"
[ -s build/run/udalosti.out ] || fail "make run showed an empty event log"

# The README's first commands, and those of its chapter on the file
# formats, as written, from the root of the copy.
build/release/zuv examples/autoservis.inp autoservis.out > /dev/null ||
  fail "the README's autoservis command failed"
awk '/<!-- readme-test: scenario -->/ { armed = 1; next }
     armed && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' docs/file-formats.md > pranie.inp
git add pranie.inp
build/release/zuv pranie.inp pranie.out > /dev/null || fail "the pranie command of docs/file-formats.md failed"
untracked=$(git status --porcelain --untracked-files=all | grep -v ' pranie.inp$')
[ -z "$untracked" ] || fail "git status shows: $untracked"

# A machine that lacks packages, and a user who is not root: the copy of a
# new build directory is readable by the user nobody, and the list names
# one package that is installed and, in each group, one that no machine has.
if [ "$(id -u)" = 0 ] && command -v setpriv > /dev/null 2>&1 && id nobody > /dev/null 2>&1; then
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
elif [ "$(id -u)" != 0 ]; then
  as_user=()
else
  as_user=(false)
  fail "running as root without setpriv or the user nobody: cannot try a user"
fi
printf '%s\n' '#@ run: both programs' 'make' 'zuv-missing-run  # none has it' \
  '#@ test: the tests' 'zuv-missing-test' > "$work/packages.txt"
chmod a+rx "$work"
chmod -R a+rX "$copy" "$work/packages.txt"
for goal in run test; do
  want=zuv-missing-run
  [ $goal = test ] && want="zuv-missing-run zuv-missing-test"
  "${as_user[@]}" env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u JOBS -u CMAKE_FLAGS \
    make $goal BUILD=missing PACKAGES="$work/packages.txt" > "$work/missing.txt" 2>&1 &&
    fail "make $goal passed with a package missing"
  [ "$(grep -c 'apt-get' "$work/missing.txt")" = 1 ] &&
    grep -qx "  sudo apt-get update && sudo apt-get install -y $want" "$work/missing.txt" ||
    fail "make $goal did not print the one apt-get line for $want: $(head -5 "$work/missing.txt")"
  [ -e missing ] && fail "make $goal built with a package missing"
done

# A build that fails shows why.
fresh_make run BUILD=broken CMAKE_FLAGS=-DCMAKE_CXX_COMPILER=/nonexistent/c++ \
  > "$work/broken.txt" 2>&1 && fail "a broken build passed"
grep -q 'CMake Error' "$work/broken.txt" ||
  fail "a broken build did not show its output: $(head -3 "$work/broken.txt")"

[ $failures = 0 ] && echo "make run checks out"
exit $((failures != 0))

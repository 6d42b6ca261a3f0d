#!/usr/bin/env bash
# Variants said on the command line: compare and report run a variant
# given by --variant or --variants exactly as the same scenario written
# out by hand, and refuse a variant that cannot be made with status 2.
#
#   variant_test.sh ZUVLAB EXAMPLES_DIR
set -u
zuvlab=$(realpath "$1")
examples=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

base=$examples/kadernictvo_poisson.inp
# The salon by hand: Lucia after Zuzana at her wage, Zuzana left out, and
# Zuzana at an apprentice's wage.
awk '{ print } /^12:1:1800:Zuzana/ { print "13:1:1800:Lucia" }' "$base" > styri.inp
echo 13:8.50 >> styri.inp
grep -v -e Zuzana -e '^12:' "$base" > dve.inp
{ cat "$base"; echo NAKLADY; echo 12:6.00; } > ucnicka.inp
cat > varianty.txt <<'VARIANTS'
# the salon's variants
styri: +resource 13 like Zuzana Lucia
dve: -resource Zuzana
ucnicka: wage 12 6.00
VARIANTS

# The same figures, to the last digit, in every format; only the names
# of the variants differ.
for format in text csv json; do
  "$zuvlab" compare "$base" styri.inp dve.inp ucnicka.inp -n 40 --format $format --quiet \
    > files.$format 2> files.err || fail "compare of the files ($format) failed"
  "$zuvlab" compare "$base" --variant 'styri: +resource 13 like Zuzana Lucia' \
    --variant 'dve: -resource Zuzana' --variant 'ucnicka: wage 12 6.00' \
    -n 40 --format $format --quiet > words.$format 2> words.err ||
    fail "compare of the variants ($format) failed: $(head -3 words.err)"
  "$zuvlab" compare "$base" --variants varianty.txt -n 40 --format $format --quiet \
    > listed.$format 2> listed.err || fail "compare of --variants ($format) failed"
  sed -e 's/styri[.]inp/styri/g' -e 's/dve[.]inp/dve/g' -e 's/ucnicka[.]inp/ucnicka/g' \
    files.$format > expected.$format
  cmp -s expected.$format words.$format ||
    { fail "--variant differs from the files ($format):"; diff expected.$format words.$format | head -10; }
  cmp -s words.$format listed.$format || fail "--variants differs from --variant ($format)"
done
grep -q 'Variant 1: styri$' words.text || fail "compare does not name the variant: $(head -3 words.text)"
grep -q 'styri: spolocnych zakaznikov so .* maju vsetky sluzby (1, 2)' words.err ||
  fail "the variants do not share the customers: $(cat words.err)"

# The report runs them as compare does.
"$zuvlab" report "$base" --variants varianty.txt -n 40 -o salon.html 2> report.err ||
  fail "report with --variants failed: $(head -3 report.err)"
"$zuvlab" report "$base" --compare styri.inp --compare dve.inp --compare ucnicka.inp -n 40 \
  -o files.html 2> /dev/null || fail "report of the files failed"
for name in styri dve ucnicka; do
  grep -q "$name" salon.html || fail "the report does not name the variant $name"
done

# Refused, with one line and the command's hint, and status 2.
refuse() {
  "$zuvlab" "$@" > out.txt 2> err.txt
  status=$?
  [ $status = 2 ] || fail "$* ended with status $status, not 2"
  [ "$(wc -l < err.txt)" = 1 ] && grep -q "(pomoc: zuvlab $1 --help)" err.txt ||
    fail "$*: not one line with the hint: $(cat err.txt)"
  [ -s out.txt ] && fail "$*: wrote to standard output"
}
refuse compare "$base" --variant 'v: +resource 12 like Jana' -n 5
refuse compare "$base" --variant 'v: -resource Lucia' -n 5
refuse compare "$base" --variant 'bez mena' -n 5
refuse compare "$base" --variant 'v: set 9:1' -n 5
refuse compare "$base" --variant 'v: wage 10 1' --variant 'v: wage 11 1' -n 5
refuse compare "$base" -n 5
refuse report "$base" --variant 'v: hire 13' -o never.html
[ -e never.html ] && fail "a refused report wrote its page"

[ $failures = 0 ] && echo "variants check out"
exit $((failures != 0))

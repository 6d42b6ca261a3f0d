#!/usr/bin/env bash
# Real reports of zuvlab report, in a real browser: the hair salon's run,
# its replications (-n 5) and a comparison with a variant of one more
# hairdresser draw the numbers that zuvlab stats, replicate and compare give
# for the same seeds (read back from the data attributes of the DOM that
# headless Chromium built); every SVG of --svg is well-formed; names that
# hold markup make no element; a day of the overloaded bench scenario
# stays under 2 MB; the staffing question's report reads at 400 and
# 1000 px.
#
#   real_report_test.sh ZUVLAB SOURCE_DIR
#
# Exit status 77 (skipped) when xmllint, chromium or python3 is missing,
# but 1 when CI=true, where .ci/run installs them.
set -u

zuvlab=$(realpath "$1")
source_dir=$(realpath "$2")
here=$source_dir/tests/report
# shellcheck source=chromium.sh
source "$here/chromium.sh"

# shellcheck source=../support/shell_test.sh
source "$here/../support/shell_test.sh"
need_tools "xmllint:xmllint (Debian package libxml2-utils)" \
  "${chromium:-chromium}:chromium (Debian package chromium)" python3:python3
cd "$work" || exit 1
check() {
  PYTHONPATH=$here python3 "$here/check_real_report.py" "$@"
}
# The DOM that the browser builds of a page.
dom() {
  browser "$work" --dump-dom "file://$work/$1" >"$1.dom" || fail "$1: chromium --dump-dom failed"
}

cp "$source_dir/examples/kadernictvo.inp" k.inp
# The variant: a fourth hairdresser.
sed '/^12:1:1800:Zuzana/a 13:1:1800:Lucia' k.inp >k4.inp
grep -q '^13:1:1800:Lucia' k4.inp || fail "the variant was not made"

mkdir svg
"$zuvlab" report k.inp -o run.html --svg svg || fail "report k.inp"
"$zuvlab" stats k.inp --format json >run.json || fail "stats k.inp"
dom run.html
check run run.html.dom run.json || fail "the run's charts"
check headline run.html.dom run.json || fail "the run's money"

"$zuvlab" report k.inp -n 5 -o five.html --svg svg || fail "report -n 5"
"$zuvlab" replicate k.inp -n 5 --format json --quiet >five.json || fail "replicate -n 5"
dom five.html
# The run drawn is the scenario's own, whatever the replications' seeds;
# --seed names another.
check run five.html.dom run.json || fail "the charts of the run beside 5 replications"
"$zuvlab" report k.inp -n 3 --seed 7 -o seven.html || fail "report -n 3 --seed 7"
dom seven.html
check run seven.html.dom <("$zuvlab" stats k.inp --seed 7 --format json) ||
  fail "the charts of the run of --seed 7"
check replicated five.html.dom five.json || fail "the charts of 5 replications"
check headline five.html.dom five.json || fail "the money of 5 replications"

"$zuvlab" report k.inp --compare k4.inp -o compared.html --svg svg || fail "report --compare"
"$zuvlab" compare k.inp k4.inp -n 20 --format json --quiet >compared.json || fail "compare"
dom compared.html
check compared compared.html.dom compared.json run.json || fail "the comparison chart"
"$zuvlab" replicate k.inp -n 20 --format json --quiet >twenty.json || fail "replicate -n 20"
check headline compared.html.dom twenty.json compared.json || fail "the money of the comparison"
# The decision leads with the ranking by profit, or by the figure asked.
"$zuvlab" compare k.inp k4.inp -n 20 --best profit --format json --quiet >best.json || fail "compare --best"
check decision compared.html.dom best.json || fail "the decision"
"$zuvlab" report k.inp --compare k4.inp --best service_1_wait_mean -o waits.html || fail "report --best"
"$zuvlab" compare k.inp k4.inp -n 20 --best service_1_wait_mean --format json --quiet >waits.json ||
  fail "compare --best service_1_wait_mean"
dom waits.html
check decision waits.html.dom waits.json || fail "the decision by the mean wait"

# The salon's staffing question of the README, laid out on a narrow screen
# and on a wide one: nothing runs off the screen, no text is under 11 px,
# and the decision fits the first screen at 1000 px.
"$zuvlab" report "$source_dir/examples/kadernictvo_poisson.inp" -n 200 \
  --variants "$source_dir/examples/kadernictvo_varianty.txt" -o salon.html || fail "report of the salon"
for width in 400 1000; do
  python3 "$here/check_report.py" measure salon.html "salon-$width.html" "$width" || fail "measuring page"
  browser "$work" --dump-dom --window-size=1200,2400 "file://$work/salon-$width.html" \
    >"salon-$width.dom" || fail "salon: chromium --dump-dom failed at $width px"
  python3 "$here/check_report.py" layout "salon-$width.dom" || fail "salon: the layout at $width px"
done

count=0
for svg in svg/*.svg; do
  xmllint --noout "$svg" || fail "not well-formed: $svg"
  count=$((count + 1))
done
[ "$count" -ge 9 ] || fail "--svg wrote only $count files"
for page in run.html five.html compared.html; do
  xmllint --html --noout "$page" 2>xmllint.txt || fail "$page: xmllint --html: $(cat xmllint.txt)"
done

# Names that hold markup, whole and as the reader cuts them (names to 20
# characters, units to 5).
printf '%s\n' 'SLUZBY' '1:100:100:60:1500:<script>alert(1)</script>:ks' \
  '2:100:200:90:1000:a & b "c":<b>g</b>' '3:100:100:120:100:<script>x()</script>:&amp;' \
  'ZDROJE2' '10:1:100:<img src=x onerror=alert(1)>' "11:2:50:--><!--" '12:3:30:</svg></p>' \
  'RIADENIE' '0:2000' '2:60' '3:5' >markup.inp
"$zuvlab" report markup.inp -o markup.html -n 3 --svg svg || fail "report markup.inp"
dom markup.html
check markup markup.html.dom '<script>alert(1)</sc' 'a & b "c"' '<b>g<' '&amp;' \
  '<script>x()</script>' '<img src=x onerror=a' '--><!--' '</svg></p>' || fail "markup.html"
for svg in svg/*.svg; do
  xmllint --noout "$svg" || fail "not well-formed after markup.inp: $svg"
done

# A day of the overloaded scenario: drawn per time bin, under 2 MB.
cp "$source_dir/bench/scenarios/overloaded.inp" .
"$zuvlab" report overloaded.inp --until 86400 -o day.html || fail "report --until 86400"
size=$(stat -c %s day.html)
[ "$size" -lt 2000000 ] || fail "day.html: $size bytes"
grep -q 'data-mode="bins"' day.html || fail "day.html: the occupancy is not drawn per bin"

finish
echo "real reports: all checks passed"

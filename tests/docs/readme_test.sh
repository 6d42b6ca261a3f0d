#!/usr/bin/env bash
# The examples of the README and of its chapters run as shown, and the
# shipped example scenarios run.
#
#   readme_test.sh ZUV_BINARY ZUVLAB_BINARY README EXAMPLES_DIR
#
# The chapters are the pages docs/*.md beside the README, each linked from
# it; they are read after the README, in the order of its links, as one
# text. The pages mark their checked blocks with a comment line right
# before the fenced block:
#   <!-- readme-test: scenario -->        the scenario file
#   <!-- readme-test: event log -->       lines of its event log, in a row
#   <!-- readme-test: console session ... -->
#       a console session with the scenario plus a last line INTERAKT, as
#       the terminal shows it: each line that starts with ":" is the prompt
#       and the command typed after it.
#   <!-- readme-test: file NAME -->       a file the commands below use
#   <!-- readme-test: packages -->        the packages of tools/packages.txt,
#       any number a line, each line's "#" comment aside
#   <!-- readme-test: zuvlab -->
#       a shell transcript, run in the order of the README from a directory
#       that holds examples/ and build/release/zuvlab: each line that
#       starts with "$ " is a command, which must end with status 0, and
#       the other lines are the standard output of the block's commands;
#       a line "..." stands for any lines left out. Blanks at the ends of
#       lines do not count.
#   <!-- readme-test: zuvlab heavy -->
#       a transcript whose commands take seconds in a release build; with
#       a fifth argument "light" (an unoptimised build) it is skipped, so
#       it must leave nothing that a later transcript uses.
set -u

zuv=$(realpath "$1")
zuvlab=$(realpath "$2")
front=$(realpath "$3")
examples=$(realpath "$4")
light=${5:-}
source_dir=$(dirname "$front")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- The README and its chapters, as one text ---------------------------
chapters=$(grep -o '](docs/[a-z-]*[.]md' "$front" | sed 's/^](//' | awk '!seen[$0]++')
readme=$work/all.md
cat "$front" > "$readme"
for chapter in $chapters; do
  if [ -f "$source_dir/$chapter" ]; then
    cat "$source_dir/$chapter" >> "$readme"
  else
    fail "README: links $chapter, which is not there"
  fi
done
for page in "$source_dir"/docs/*.md; do
  [ -e "$page" ] || continue
  grep -qx "docs/$(basename "$page")" <<< "$chapters" ||
    fail "README: does not link the chapter docs/$(basename "$page")"
done

# block NAME: the fenced block after the marker "<!-- readme-test: NAME".
block() {
  awk -v name="<!-- readme-test: $1" '
    index($0, name) == 1 { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$readme"
}

crlf_to_lf() { tr -d '\r'; }

# --- The scenario and its event log ------------------------------------
block scenario > scenario.inp
block "event log" > excerpt.txt
[ -s scenario.inp ] || fail "README: no scenario block"
[ -s excerpt.txt ] || fail "README: no event log block"

"$zuv" scenario.inp log.out > stdout.txt
status=$?
[ $status -eq 0 ] || fail "the README scenario ended with status $status"
[ -s stdout.txt ] && fail "the README scenario wrote to standard output: $(head -3 stdout.txt)"
if grep -q $'[^\r]$' log.out || grep -q $'^$' log.out; then
  fail "the event log has a line that does not end with CR LF"
fi
crlf_to_lf < log.out > log.txt
# The excerpt must be a run of consecutive lines of the log.
if ! awk '
    NR == FNR { want[++n] = $0; next }
    { got[++m] = $0 }
    END {
      for (s = 0; s + n <= m; s++) {
        for (i = 1; i <= n && got[s + i] == want[i]; i++) {}
        if (i > n) exit 0
      }
      exit 1
    }' excerpt.txt log.txt; then
  fail "the README's event log is not what the scenario writes:"
  diff excerpt.txt log.txt | head -20
fi

# --- The prerequisites: the packages that .ci/run installs --------------
words() { sed -e 's/#.*//' | tr -s ' \t' '\n\n' | grep . | sort; }
block packages | words > readme-packages.txt
words < "$source_dir/tools/packages.txt" > list-packages.txt
[ -s readme-packages.txt ] || fail "README: no packages block"
if ! cmp -s readme-packages.txt list-packages.txt; then
  fail "the README's prerequisites differ from tools/packages.txt:"
  diff readme-packages.txt list-packages.txt
fi

# --- The console session -----------------------------------------------
block "console session" > session.txt
[ -s session.txt ] || fail "README: no console session block"
{ cat scenario.inp; echo INTERAKT; } > interactive.inp
# What the user typed, and what a piped run writes: the prompt with no
# echo of the command, so the output follows the ":" directly.
sed -n 's/^://p' session.txt > commands.txt
awk '
  /^:/ { printf ":"; next }
  { print }
' session.txt > expected.txt
"$zuv" interactive.inp < commands.txt > console.out
status=$?
[ $status -eq 0 ] || fail "the README console session ended with status $status"
crlf_to_lf < console.out > console.txt
if ! cmp -s expected.txt console.txt; then
  fail "the README's console session is not what the program writes:"
  diff <(tr ':' '\n' < expected.txt) <(tr ':' '\n' < console.txt) | head -20
fi

# --- The example scenarios ---------------------------------------------
# Each runs to a normal end; a batch run's log ends with the report, an
# interactive one answers an hour's advance. A blank line in a scenario
# would declare a service or resource 0 or reset the targets.
count=0
for example in "$examples"/*.inp; do
  count=$((count + 1))
  name=$(basename "$example")
  grep -qE $'^\r?$' "$example" &&
    fail "$name: has an empty line (line $(grep -nE $'^\r?$' "$example" | head -1 | cut -d: -f1))"
  head -1 "$example" | grep -q '^# ' || fail "$name: no comment header"
  grep -q '^3:' "$example" || fail "$name: no fixed seed (a 3:N control line)"
  if grep -qx 'INTERAKT' "$example"; then
    printf 'v 3600\ns\nz\nq\n' | "$zuv" "$example" > run.out
    status=$?
    crlf_to_lf < run.out > run.txt
    grep -q '^TRZBA: ' run.txt || fail "$name: the advance wrote no revenue line"
    grep -qE $'^ID:? +0\t' run.txt &&
      fail "$name: declares a service or resource with code 0"
  else
    rm -f run.out
    "$zuv" "$example" run.out > stdout.txt
    status=$?
    [ -s stdout.txt ] && fail "$name: wrote to standard output: $(head -3 stdout.txt)"
    lines=$(wc -l < run.out)
    crlf_to_lf < run.out > run.txt
    grep -q '^VYKONAVA SA$' run.txt && grep -q '^CAKA NA VYKONANIE$' run.txt ||
      fail "$name: the event log has no end-of-run report"
    [ "$(grep -c '^ZAC ' run.txt)" -gt 10 ] || fail "$name: hardly any work starts"
    [ "$lines" -le 500 ] || fail "$name: the event log has $lines lines"
  fi
  [ $status -eq 0 ] || fail "$name: ended with status $status"
done
[ $count -ge 3 ] || fail "only $count example scenarios"

# --- The zuvlab transcripts ---------------------------------------------
mkdir -p lab/build/release
ln -s "$examples" lab/examples
ln -s "$zuvlab" lab/build/release/zuvlab
# Every marked block in a file of its own: file.NAME, or zuvlab.N.
awk -v dir="$work" '
  /^<!-- readme-test: file / { out = dir "/lab/" $4; armed = 1; next }
  /^<!-- readme-test: zuvlab (heavy )?-->/ {
    out = dir "/zuvlab." (++n); armed = 1
    if ($4 == "heavy") { printf "" > (dir "/heavy." n); close(dir "/heavy." n) }
    next
  }
  armed && /^```/ { if (inside) { armed = inside = 0; close(out) } else { inside = 1; printf "" > out }; next }
  inside { print > out }
' "$readme"
transcripts=$(ls zuvlab.* 2>/dev/null | sort -t. -k2 -n)
[ -n "$transcripts" ] || fail "README: no zuvlab transcript"
# matches EXPECTED GOT: the lines of GOT are those of EXPECTED, where a
# line "..." stands for any number of lines.
matches() {
  awk '
    NR == FNR { want[++n] = $0; next }
    { got[++m] = $0 }
    END {
      at = 1; i = 1
      while (i <= n) {
        if (want[i] == "...") { i++; loose = 1; continue }
        # The segment of lines up to the next "..." or the end.
        for (j = i; j <= n && want[j] != "..."; j++) {}
        len = j - i
        last = (j > n)
        found = 0
        for (s = at; s + len - 1 <= m; s++) {
          if (!loose && s != at) break
          if (last && s + len - 1 != m && !loose) break
          if (last && s + len - 1 != m) continue
          for (k = 0; k < len && got[s + k] == want[i + k]; k++) {}
          if (k == len) { found = 1; break }
        }
        if (!found) exit 1
        at = s + len; i = j; loose = 0
      }
      exit (loose || at > m) ? 0 : 1
    }' "$1" "$2"
}
for transcript in $transcripts; do
  [ "$light" = light ] && [ -e "heavy.${transcript#zuvlab.}" ] && continue
  first=$(grep -m1 '^\$ ' "$transcript")
  grep -v '^\$ ' "$transcript" | sed 's/ *$//' > expected.txt
  : > got.txt
  while IFS= read -r command; do
    (cd lab && bash -c "${command#\$ }") >> got.txt 2> stderr.txt ||
      fail "README: '${command#\$ }' ended with status $?: $(head -3 stderr.txt)"
  done < <(grep '^\$ ' "$transcript")
  sed -i 's/ *$//' got.txt
  if ! matches expected.txt got.txt; then
    fail "README: the output of '${first#\$ }' is not what it shows:"
    diff expected.txt got.txt | head -20
  fi
done

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the examples of the README and its chapters and the example scenarios check out"

#!/usr/bin/env bash
# The fuzz runner's leak check (tests/fuzz/fuzz_one.sh) on libFuzzer builds: the layout reader
# over its seeds, which draws text and so holds the font set until exit, passes; a fixture
# holding the font set alike that loses a block of its own on one input is reported, with
# that input, and with that block alone.
#
#   check.sh TDBI_READER FIXTURE WORK
set -uo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
RUNNER="$HERE/../fuzz_one.sh"
TDBI_READER="$1"
FIXTURE="$2"
WORK="$3"
# The seeds once each.
BUDGET=(-runs=0)

# fail MESSAGE [LOG]: the end of the log shows under the message.
fail() {
  echo "FAIL: $1"
  if [ $# -gt 1 ]; then
    tail -n 40 "$2"
  fi
  exit 1
}

rm -rf "$WORK"
mkdir -p "$WORK"

"$RUNNER" "$TDBI_READER" "$WORK/findings" "$WORK/corpus" "$HERE/../corpus/tdbi_reader" "${BUDGET[@]}" \
  >"$WORK/tdbi_reader.log" 2>&1 || fail "the layout reader's seeds did not pass" "$WORK/tdbi_reader.log"
[ -z "$(ls -A "$WORK/findings")" ] || fail "the layout reader's seeds left findings: $(ls "$WORK/findings")"

name="$(basename "$FIXTURE")"
"$RUNNER" "$FIXTURE" "$WORK/findings" "$WORK/fixture_corpus" "$HERE/seeds" "${BUDGET[@]}" >"$WORK/fixture.log" 2>&1 &&
  fail "the fixture's leak was not reported" "$WORK/fixture.log"
input="$WORK/findings/$name-leak-$(sha1sum "$HERE/seeds/leak" | cut -d' ' -f1)"
if [ "$(ls "$WORK/findings")" != "$(printf '%s\n' "$(basename "$input")" "$name-leak-report.txt")" ] ||
  ! cmp -s "$HERE/seeds/leak" "$input"; then
  fail "the findings are not the leaking input and the report: $(ls "$WORK/findings")" "$WORK/fixture.log"
fi
grep -q "^SUMMARY: AddressSanitizer: 123 byte(s) leaked in 1 allocation(s)." "$WORK/findings/$name-leak-report.txt" ||
  fail "the report is not of the fixture's one block" "$WORK/findings/$name-leak-report.txt"
echo "the seeds pass, and the fixture's leak is reported with its input"

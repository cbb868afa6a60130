#!/usr/bin/env bash
# faxsim's scripted user runs a whole job through both dialogs and prints
# the job text; checked byte for byte (hex) against the expected text.
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${WINE64:=/usr/lib/wine/wine64}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cat > "$out/job.script" <<'SCRIPT'
dialog
type 1001 ABC
type 1004 03-1234-5678
click 1006
click 1027
type 1004 7
click 1006
click 1
dialog
click 803
focus 804
type 804 23
focus 805
type 805 59
focus 801
click 801
SCRIPT
(cd build/win64 && "$WINE64" faxsim.exe --script "Z:${out//\//\\}\\job.script" >"$out/stdout" 2>"$out/stderr" </dev/null)
cat "$out/stdout"
# ABC和其他1人 / 03-1234-5678,... / two recipient lines / the send time
expected="41 42 43 A9 4D A8 E4 A5 4C 31 A4 48 0A 30 33 2D 31 32 33 34 2D 35 36 37 38 2C 2E 2E 2E 0A"
hex=$(tr -d '\r' < "$out/stdout" | sed -n '/^job text (hex):/,$p' | tail -n +2 | tr '\n' ' ')
case "$hex" in
  "$expected"*) ;;
  *) echo "unexpected summary lines: $hex"; exit 1 ;;
esac
text=$(tr -d '\r' < "$out/stdout")
grep -qF '@PJL SET JOBATTR="@FAEN=03-1234-5678{20}{30}"' <<<"$text"
grep -qF "@PJL SET JOBATTR=\"@FAEN='007'\"" <<<"$text"
grep -qF '@PJL SET JOBATTR="@DESE=23:59"' <<<"$text"
grep -q '^result: 1' <<<"$text"

# Recipients imported through the real import program (started by the
# recipient dialog's import button, a process of its own) from an Outlook
# CSV file; without a phonebook folder the exchange file lies in the
# temporary folder. The contact without a fax number is left out.
printf '\xef\xbb\xbfFirst Name,Last Name,Company,Business Fax,Home Fax\r\nAnn,Lee,ACME,+886 (2) 2345-6789,\r\nBo,,,,\r\n"Chen, Mei",,,,02 2755 1234\r\n' > "$out/contacts.csv"
cat > "$out/import.script" <<'SCRIPT'
dialog
click 1018
import contacts.csv
click 1
dialog
click 801
SCRIPT
(cd build/win64 && "$WINE64" faxsim.exe --script "Z:${out//\//\\}\\import.script" >"$out/stdout" 2>"$out/stderr" </dev/null) ||
  { cat "$out/stdout" "$out/stderr"; echo "faxsim import script failed"; exit 1; }
text=$(tr -d '\r' < "$out/stdout")
grep -qF '@FAEN=+886(2)2345-6789' <<<"$text" || { echo "imported Ann Lee missing: $text"; exit 1; }
grep -qF '@FAEN=0227551234' <<<"$text" || { echo "imported Chen Mei missing: $text"; exit 1; }
[ "$(grep -c '@FAEN=' <<<"$text")" = 2 ] || { echo "not exactly the two imported recipients: $text"; exit 1; }
grep -q '^result: 1' <<<"$text"
echo "faxsim script: ok"

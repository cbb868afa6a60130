#!/usr/bin/env bash
# The phonebook tool, natively and as phonebook.exe under Wine: the same
# commands give the same output and the same files. Run by scripts/test with
# the Wine environment set (WINE64, WINEPREFIX, DISPLAY, LC_ALL=zh_TW.UTF-8).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$root/build/native/phonebook
exe=$root/build/win64/phonebook.exe
WINE64=${WINE64:-/usr/lib/wine/wine64}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run_suite() {  # label, command prefix...
  local label=$1; shift
  local dir
  dir=$(mktemp -d "$root/build/pbtool.$label.XXXXXX")
  cd "$dir" || return
  local pb=("$@")
  expect() {  # expected exit code, command...
    local want=$1; shift
    "${pb[@]}" "$@" >out.txt 2>err.txt </dev/null
    local rc=$?
    [ "$rc" -eq "$want" ] || fail "$label: $* -> exit $rc, wanted $want: $(cat err.txt)"
  }
  expect 1
  expect 1 frobnicate
  expect 0 new 電話簿.OFD
  [ "$(stat -c %s 電話簿.OFD)" = 35 ] || fail "$label: new phonebook is not 35 bytes"
  expect 2 new 電話簿.OFD
  grep -q '電話簿.OFD' err.txt || fail "$label: the message names no file"
  expect 0 new 電話簿.OFD --force
  expect 1 new book.txt
  expect 0 add 電話簿.OFD --name "王小明" --fax 02-2345+x --company "短縮撥號公司" --mailbox 12 --mailbox-password 1234
  expect 0 add 電話簿.OFD --name Bob --fax 03 --relay 5 --relay-print --relay-dest 5 '*' '7*' '#3'
  expect 2 add 電話簿.OFD --name BOB --fax 03
  expect 0 add 電話簿.OFD --name BOB --fax 03 --replace --relay 5 --relay-print --relay-dest 5 '*' '7*' '#3' 5
  expect 1 add 電話簿.OFD --name "A[1]" --fax 1
  expect 1 add 電話簿.OFD --name Cee --fax "1 2"
  expect 1 add 電話簿.OFD --name "$(printf '長%.0s' {1..16})" --fax 1
  expect 1 add 電話簿.OFD --name Dee --fax 1 --mailbox 201
  expect 1 add 電話簿.OFD --name Dee --fax 1 --mailbox 1 --mailbox-password 12
  expect 1 add 電話簿.OFD --name Dee --fax 1 --relay 0 --relay-dest 5
  expect 1 add 電話簿.OFD --name Dee --fax 1 --relay 1 --relay-dest '*5'
  expect 0 group 電話簿.OFD 小組 "王小明 <02-2345+X>" "bob <03>"
  expect 2 group 電話簿.OFD Other "Nobody <1>"
  expect 0 list 電話簿.OFD
  printf '王小明 <02-2345+X>\nBOB <03>\n[小組]\n' | cmp -s - out.txt || fail "$label: list: $(cat out.txt)"
  expect 0 show 電話簿.OFD "王小明 <02-2345+X>"
  grep -qx 'company: 短縮撥號公司' out.txt || fail "$label: show company"
  grep -qx 'mailbox-password: \*\*\*\*' out.txt || fail "$label: password not masked"
  expect 0 show 電話簿.OFD "王小明 <02-2345+X>" --show-passwords
  grep -qx 'mailbox-password: 1234' out.txt || fail "$label: --show-passwords"
  expect 0 show 電話簿.OFD "BOB <03>"
  grep -qx 'relay-destinations: 005 00\* 07\* 0#3' out.txt || fail "$label: destinations: $(cat out.txt)"
  expect 0 rename 電話簿.OFD "BOB <03>" --name Robert --fax 04
  expect 0 show 電話簿.OFD "[小組]"
  printf '王小明 <02-2345+X>\nRobert <04>\n' | cmp -s - out.txt || fail "$label: group after rename: $(cat out.txt)"
  expect 0 export 電話簿.OFD out.csv
  expect 0 new 複本.OFD
  expect 0 import 複本.OFD out.csv
  expect 0 export 複本.OFD again.csv
  # The same rows (an import stores the individuals before the groups).
  cmp -s <(sort out.csv) <(sort again.csv) || fail "$label: export, import, export differ"
  printf 'name,fax\r\nZed,0077\r\nBad,1 2\r\n' > bad.csv
  expect 2 import 複本.OFD bad.csv
  grep -q '第 3 行' err.txt || fail "$label: refused row without its line: $(cat err.txt)"
  expect 0 show 複本.OFD "zed <0077>"
  grep -qx 'fax: 0077' out.txt || fail "$label: leading zeros lost"
  expect 0 delete 電話簿.OFD "robert <04>"
  expect 2 delete 電話簿.OFD "robert <04>"
  expect 0 check 電話簿.OFD
  printf 'KESTRIVANE_OSKA_FAX_DATA_FILE_0000\r\n{G}\r\n1\r\nA|1|||||\r\n' > old.OFD
  expect 2 list old.OFD
  expect 0 convert old.OFD new.OFD
  expect 0 list new.OFD
  printf 'A <1>\n[G]\n' | cmp -s - out.txt || fail "$label: converted list: $(cat out.txt)"
  printf 'KESTRIVANE_OSKA_FAX_DATA_FILE_2000\n\x01A\x03' > cut.OFD
  expect 2 check cut.OFD
  expect 2 list missing.OFD
  cd "$root" || return
  suite_dir=$dir
}

run_suite native "$native"
native_dir=$suite_dir
run_suite wine "$WINE64" "$exe"
exe_dir=$suite_dir
# Both produced the same files, byte for byte.
for f in 電話簿.OFD 複本.OFD new.OFD out.csv; do
  cmp -s "$native_dir/$f" "$exe_dir/$f" || fail "native and Windows $f differ"
done
rm -rf "$native_dir" "$exe_dir"
echo "$failures failures"
[ "$failures" -eq 0 ]

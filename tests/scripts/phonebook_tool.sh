#!/usr/bin/env bash
# The phonebook tool, natively and as phonebook.exe under Wine: the same
# commands give the same output and the same files. Run by scripts/test with
# the Wine environment set (WINE64, WINEPREFIX, DISPLAY, LC_ALL=zh_TW.UTF-8).
set -uo pipefail
. "$(dirname "$0")/lib/tools.sh"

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
  expect 0 add 電話簿.OFD --name Formula --fax 9 --company "@SUM(A1)" --memo "=1+2" --email "'-x"
  expect 0 export 電話簿.OFD out.csv
  head -c 3 out.csv | cmp -s - <(printf '\xef\xbb\xbf') || fail "$label: export without a BOM"
  grep -q "^Formula,9,'@SUM(A1),,''-x,'=1+2," out.csv || fail "$label: formulas not guarded: $(grep Formula out.csv)"
  grep -q 1234 out.csv && fail "$label: export wrote a password without being asked"
  grep -q '^\[小組\],' out.csv || fail "$label: group row not in brackets"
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
  expect 0 show 複本.OFD "formula <9>"
  grep -qx 'memo: =1+2' out.txt && grep -qx "email: '-x" out.txt || fail "$label: guarded fields not read back: $(cat out.txt)"
  expect 0 export 電話簿.OFD secret.csv --show-passwords
  grep -q ',12,1234,' secret.csv || fail "$label: --show-passwords did not export the password"
  # A row without a fax number is no group; blank rows are skipped, and
  # every skipped row is named.
  printf 'Name,FAX,Company,memo\r\nAlice,,ACME,call after 5\r\n,,,\r\nCarol,0088,,\r\n' > rows.csv
  expect 2 import 複本.OFD rows.csv
  grep -q '第 2 行: 傳真號碼' err.txt && grep -q '第 3 行' err.txt || fail "$label: skipped rows: $(cat err.txt)"
  expect 0 list 複本.OFD
  if grep -qx '\[Alice\]' out.txt || grep -qx '\[\]' out.txt; then fail "$label: a row became a group"; fi
  grep -qx 'Carol <0088>' out.txt || fail "$label: header names not case-insensitive: $(cat out.txt)"
  for bad in 'name,fax\nA"b,1\n' 'name,fax\n"A"b,1\n' 'name,fax\n"A,1\n'; do
    printf "$bad" > quote.csv
    expect 2 import 複本.OFD quote.csv
    grep -q '第 2 行' err.txt || fail "$label: malformed quoting not reported: $bad: $(cat err.txt)"
  done
  printf '\xef\xbb\xbfname,fax\nMarks,1\n' > bom.csv
  expect 0 import 複本.OFD bom.csv
  # Groups: a name is needed, and an existing group is replaced only when asked.
  expect 2 group 複本.OFD ''
  grep -q '請輸入一個群組名稱' err.txt || fail "$label: empty group name: $(cat err.txt)"
  expect 2 group 複本.OFD 小組 "Carol <0088>"
  expect 0 group 複本.OFD 小組 "Carol <0088>" --replace
  expect 0 show 複本.OFD "[小組]"
  [ "$(cat out.txt)" = 'Carol <0088>' ] || fail "$label: group not replaced: $(cat out.txt)"
  expect 2 show 複本.OFD 小組
  grep -q '\[小組\]' err.txt || fail "$label: no hint for a group key without brackets: $(cat err.txt)"
  # A group too large for one record names the member limit.
  { echo name,fax; for i in $(seq 1 270); do printf 'N%029d,%030d\n' "$i" "$i"; done; } > many.csv
  expect 0 import 複本.OFD many.csv
  mapfile -t many < <(for i in $(seq 1 270); do printf 'N%029d <%030d>\n' "$i" "$i"; done)
  expect 2 group 複本.OFD Big "${many[@]}"
  grep -q '263 個成員' err.txt || fail "$label: a group too large: $(cat err.txt)"
  # Keys compare with ASCII letters folded but double-byte characters
  # whole: 乙 is A4 41 and 兀 is A4 61 in the code page; full-width letters
  # fold as in the list boxes.
  expect 0 add 複本.OFD --name 乙 --fax 5
  expect 0 add 複本.OFD --name 兀 --fax 5
  expect 0 add 複本.OFD --name Ａ --fax 5
  expect 2 add 複本.OFD --name ａ --fax 5
  expect 0 delete 複本.OFD "兀 <5>"
  expect 0 show 複本.OFD "乙 <5>"
  # Usage: asked for, on stdout; a mistake, one line on stderr.
  for h in --help -h help; do
    expect 0 "$h"
    grep -q 'name <' out.txt && grep -q '\[' out.txt && grep -q 'members' out.txt && grep -q '^ *2 ' out.txt \
      || fail "$label: $h: $(head -3 out.txt)"
  done
  expect 1 add 複本.OFD --name X
  [ "$(wc -l < err.txt)" = 1 ] || fail "$label: a usage error printed $(wc -l < err.txt) lines"
  # Output that cannot be written is a failure.
  "${pb[@]}" list 複本.OFD >/dev/full 2>/dev/null </dev/null && fail "$label: list to a full disk exits 0"
  "${pb[@]}" show 複本.OFD "乙 <5>" >/dev/full 2>/dev/null </dev/null && fail "$label: show to a full disk exits 0"
  expect 0 delete 電話簿.OFD "robert <04>"
  expect 2 delete 電話簿.OFD "robert <04>"
  expect 0 check 電話簿.OFD
  printf 'KESTRIVANE_OSKA_FAX_DATA_FILE_0000\r\n{G}\r\n1\r\nA|1|||||\r\n' > old.OFD
  expect 2 list old.OFD
  grep -q 'convert' err.txt || fail "$label: list of an older file: $(cat err.txt)"
  expect 2 export old.OFD
  grep -q 'convert' err.txt || fail "$label: export of an older file: $(cat err.txt)"
  mkdir folder.OFD
  expect 2 convert old.OFD folder.OFD --force
  grep -q '資料夾' err.txt || fail "$label: convert into a folder: $(cat err.txt)"
  expect 2 convert old.OFD nowhere/new.OFD
  grep -q '資料夾不存在' err.txt || fail "$label: convert into a missing folder: $(cat err.txt)"
  expect 0 convert old.OFD new.OFD
  expect 0 list new.OFD
  printf 'A <1>\n[G]\n' | cmp -s - out.txt || fail "$label: converted list: $(cat out.txt)"
  printf 'KESTRIVANE_OSKA_FAX_DATA_FILE_2000\n\x01A\x03' > cut.OFD
  expect 2 check cut.OFD
  printf 'KESTRIVANE_OSKA_FAX_DATA_FILE_2000\n\x02G\x03Bob\x0303\x03Ann\x031\x03\x04\x01bob\x0303\x03\x03\x03\x03\x030\x030\x03\x030\x030\x03\x03\x03\x03\x03\x04' > members.OFD
  expect 0 check members.OFD
  grep -q 'Ann <1>' out.txt && ! grep -q 'Bob <03> 沒有' out.txt || fail "$label: check of group members: $(cat out.txt)"
  printf 'NOT A PHONEBOOK AT ALL' > bad.OFD
  "${pb[@]}" check bad.OFD >out.txt 2>&1 </dev/null
  [ "$(grep -c . out.txt)" = 1 ] || fail "$label: check reported the header more than once: $(cat out.txt)"
  # Address books of other programs, through the readers the import
  # program uses: each taken account on stdout, each skipped contact named
  # with its reason on stderr.
  check_import() {  # source, exit code, stdout wanted, text stderr must hold (or ''), options...
    local src=$1 want=$2 taken=$3 why=$4; shift 4
    expect "$want" import 匯入.OFD "$src" "$@"
    printf '%s' "$taken" | cmp -s - out.txt || fail "$label: import $src $*: $(cat out.txt)"
    [ -z "$why" ] || grep -qF -- "$why" err.txt || fail "$label: import $src $*: $(cat err.txt)"
  }
  expect 0 new 匯入.OFD
  printf '\xef\xbb\xbfFirst Name,Last Name,Company,Business Fax,Home Fax\r\nJohn,Smith,ACME,+886 (2) 2345-6789,02-1111\r\nMary,Jones,,,\r\n' > outlook.csv
  printf 'Name,Organization 1 - Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\r\n陳大文,大文公司,Work Fax,02-1 ::: 02-2,Mobile,0912\r\n' > google.csv
  # Big5: 姓名,傳真,公司 / 王小明,03-555,甲乙公司 (乙 is A4 41).
  printf '\xa9\x6d\xa6\x57,\xb6\xc7\xaf\x75,\xa4\xbd\xa5\x71\r\n\xa4\xfd\xa4\x70\xa9\xfa,03-555,\xa5\xd2\xa4\x41\xa4\xbd\xa5\x71\r\n' > big5.csv
  # vCard 2.1: 林 and 小芳 in quoted-printable UTF-8, folded inside an escape.
  printf 'BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=9E=97;=E5=B\r\n 0=8F=E8=8A=B3\r\nTEL;WORK;FAX:04-1234\r\nEND:VCARD\r\n' > card.vcf
  printf 'dn: cn=x\ncn:: 6buD5bCP6I+v\nfacsimileTelephoneNumber: 05-777\no: Org\n\n' > book.ldif  # 黃小華
  printf 'Who,Number,Firm\r\nAmy,06-1,AA\r\n' > unknown.csv
  printf 'Display Name,Fax Number\r\n%s,07-1\r\n한국,07-2\r\nLong,%031d\r\nDup,08-1\r\ndup,08-1\r\n' "$(printf '長%.0s' {1..16})" 1 > problems.csv
  check_import outlook.csv 2 $'匯入 John Smith <+886(2)2345-6789>\n匯入 John Smith <02-1111>\n' 'outlook.csv: Mary Jones: 沒有傳真號碼'
  check_import google.csv 0 $'匯入 陳大文 <02-1>\n匯入 陳大文 <02-2>\n' ''
  check_import big5.csv 0 $'匯入 王小明 <03-555>\n' ''
  check_import card.vcf 0 $'匯入 林小芳 <04-1234>\n' ''
  check_import book.ldif 0 $'匯入 黃小華 <05-777>\n' ''
  check_import unknown.csv 2 '' '1「Who」 2「Number」 3「Firm」'
  grep -q -- '--name-column' err.txt || fail "$label: an unknown header without the options to use: $(cat err.txt)"
  check_import unknown.csv 2 '' '「Nobody」' --name-column Nobody --fax-column 2
  check_import unknown.csv 0 $'匯入 Amy <06-1>\n' '' --name-column WHO --fax-column 2 --company-column firm
  check_import book.ldif 2 '' 'CSV' --name-column 1 --fax-column 2
  expect 1 import 匯入.OFD unknown.csv --name-column Who
  expect 1 add 匯入.OFD --name Z --fax 1 --dry-run
  check_import problems.csv 2 "匯入 $(printf '長%.0s' {1..15}) <07-1>（名稱超過30個位元組，已截短）"$'\n匯入 Dup <08-1>\n' '한국 <07-2>: 名稱含有無法使用的字元'
  grep -qF "Long <$(printf '%031d' 1)>: 傳真號碼超過30個字元" err.txt && grep -qF 'dup <08-1>: 檔案中前面已有同一個帳戶 Dup <08-1>' err.txt \
    || fail "$label: problems.csv: $(cat err.txt)"
  expect 0 show 匯入.OFD "王小明 <03-555>"
  grep -qx 'company: 甲乙公司' out.txt || fail "$label: Big5 company: $(cat out.txt)"
  # Accounts already in the phonebook: skipped, or replaced when asked.
  check_import google.csv 2 '' '陳大文 <02-2>: 此帳戶已經存在'
  grep -q -- '--replace' err.txt || fail "$label: a duplicate without the way to replace it: $(cat err.txt)"
  check_import google.csv 0 $'取代 陳大文 <02-1>\n取代 陳大文 <02-2>\n' '' --replace
  # --dry-run tells what would be done and leaves the phonebook as it is.
  cp 匯入.OFD before.OFD
  check_import google.csv 2 '' '陳大文 <02-1>: 此帳戶已經存在' --dry-run
  check_import google.csv 0 $'將取代 陳大文 <02-1>\n將取代 陳大文 <02-2>\n' '' --dry-run --replace
  check_import out.csv 0 $'將匯入 王小明 <02-2345+X>\n將匯入 Robert <04>\n將匯入 Formula <9>\n將匯入 [小組]\n' '' --dry-run
  cmp -s before.OFD 匯入.OFD || fail "$label: --dry-run changed the phonebook"
  # A phonebook file: its individuals with their settings and contact
  # texts, without its groups; an older one is converted on the way.
  expect 0 new 來源.OFD
  expect 0 add 來源.OFD --name 周先生 --fax 09-1 --company 周氏 --telephone 02-9 --email a@b.c --memo 'M1' \
    --comm-mode 1 --mailbox 12 --mailbox-password 1234 --f-code 5 --f-code-password 6
  expect 0 add 來源.OFD --name Relay --fax 09-2 --relay 5 --relay-print --relay-dest 5 '#3'
  expect 0 group 來源.OFD 組 "周先生 <09-1>"
  check_import 來源.OFD 0 $'匯入 周先生 <09-1>\n匯入 Relay <09-2>\n' ''
  for key in "周先生 <09-1>" "Relay <09-2>"; do
    expect 0 show 來源.OFD "$key" --show-passwords
    mv out.txt want.txt
    expect 0 show 匯入.OFD "$key" --show-passwords
    cmp -s want.txt out.txt || fail "$label: $key imported from a phonebook: $(diff want.txt out.txt)"
  done
  expect 2 show 匯入.OFD "[組]"
  check_import old.OFD 0 $'匯入 A <1>\n' ''
  ! ls -A | grep '^~' || fail "$label: a scratch file was left"
  expect 2 list missing.OFD
  cd "$root" || return
  suite_dir=$dir
}

run_suite native "$native"
native_dir=$suite_dir
run_suite wine "$WINE64" "$exe"
exe_dir=$suite_dir
# Both produced the same files, byte for byte.
for f in 電話簿.OFD 複本.OFD new.OFD out.csv 匯入.OFD; do
  cmp -s "$native_dir/$f" "$exe_dir/$f" || fail "native and Windows $f differ"
done
rm -rf "$native_dir" "$exe_dir"
echo "$failures failures"
[ "$failures" -eq 0 ]

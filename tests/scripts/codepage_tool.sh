#!/usr/bin/env bash
# Names with user-defined characters (kept by people in Taiwan for rare name
# characters) and the box-drawing characters that have two codes: the native
# phonebook tool and phonebook.exe under Wine store the same bytes, and each
# lists what the other wrote. Run by scripts/test with the Wine environment
# set (WINE64, WINEPREFIX, DISPLAY, LC_ALL=zh_TW.UTF-8).
set -uo pipefail
. "$(dirname "$0")/lib/tools.sh"

enter_scratch codepage

# U+E000, U+F848 and U+EEB8 are the codes FA40, C8FE and 8140; U+2550 is F9F9.
name=$(printf '王\xee\x80\x80\xef\xa1\x88\xee\xba\xb8\xe2\x95\x90')
for label in native wine; do
  run $label 0 new $label.OFD
  run $label 0 add $label.OFD --name "$name" --fax 1
  run $label 1 add $label.OFD --name "é" --fax 2  # best fit would store "e"
done
cmp -s native.OFD wine.OFD || fail "native and Windows phonebooks differ"
LC_ALL=C grep -q $'\xa4\xfd\xfa\x40\xc8\xfe\x81\x40\xf9\xf9' native.OFD || fail "the name's bytes: $(od -An -tx1 native.OFD)"
run native 0 list wine.OFD
printf '%s <1>\n' "$name" | cmp -s - out.txt || fail "native list of the Windows phonebook: $(cat out.txt)"
run wine 0 list native.OFD
printf '%s <1>\n' "$name" | cmp -s - out.txt || fail "Windows list of the native phonebook: $(cat out.txt)"
run native 0 check wine.OFD

cd "$root" || exit 1
rm -rf "$dir"
echo "$failures failures"
[ "$failures" -eq 0 ]

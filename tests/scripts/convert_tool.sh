#!/usr/bin/env bash
# The converter natively and under Wine: an older phonebook with names
# longer than 30 bytes, user-defined characters and frame bytes in its
# texts converts to the same bytes with the native phonebook tool and with
# phonebook.exe, every account of it opens by its listed key, and check
# accepts it. Run by scripts/test with the Wine environment set (WINE64,
# WINEPREFIX, DISPLAY, LC_ALL=zh_TW.UTF-8).
set -uo pipefail
. "$(dirname "$0")/lib/tools.sh"

enter_scratch convert

# 16 two-byte characters (32 bytes), one of them user-defined (FA40); a
# 31-byte ASCII name; a name with a frame byte; a user-defined code alone.
long=$(printf '\xa4\x40%.0s' $(seq 15))$'\xfa\x40'
{
  printf 'KESTRIVANE_OSKA_FAX_DATA_FILE_0000\r\n{Team}\r\n4\r\n'
  printf '%s|1|c|t|e|m|\r\n' "$long"
  printf 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcde|2|||||\r\n'
  printf 'Fr\x02ame|3|||||\r\n'
  printf '\x81\x40|4|||||\r\n'
  printf '{Two}\r\n1\r\n%s|1|||||\r\n' "$long"
} > OLD.OFD
for label in native wine; do
  run $label 0 convert OLD.OFD $label.OFD
done
cmp -s native.OFD wine.OFD || fail "native and Windows conversions differ: $(cmp native.OFD wine.OFD)"
for label in native wine; do
  run $label 0 check $label.OFD
  run $label 0 list $label.OFD
  grep -v '^\[' out.txt > keys.txt
  [ "$(wc -l < keys.txt)" -eq 4 ] || fail "$label: four accounts listed: $(cat out.txt)"
  while IFS= read -r key; do
    run $label 0 show $label.OFD "$key"
  done < keys.txt
done

cd "$root" || exit 1
rm -rf "$dir"
echo "$failures failures"
[ "$failures" -eq 0 ]

# Shared by the script tests of the phonebook tool: the two builds of the
# tool, failure counting, and a run of one command in a scratch folder.
# Sourced, after `set -uo pipefail`, by a script in tests/scripts/.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
native=$root/build/native/phonebook
exe=$root/build/win64/phonebook.exe
WINE64=${WINE64:-/usr/lib/wine/wine64}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Makes a scratch folder build/NAME.XXXXXX ($dir) and moves there.
enter_scratch() {  # name
  dir=$(mktemp -d "$root/build/$1.XXXXXX") || exit 1
  cd "$dir" || exit 1
}

# Runs the tool (label "wine": phonebook.exe under Wine, else the native
# one) with out.txt and err.txt as its output; a failure unless it exits
# with the expected code.
run() {  # label, expected exit code, command...
  local label=$1 want=$2; shift 2
  local pb=("$native")
  [ "$label" = wine ] && pb=("$WINE64" "$exe")
  "${pb[@]}" "$@" >out.txt 2>err.txt </dev/null
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "$label: $* -> exit $rc, wanted $want: $(cat err.txt)"
}

# Wine for the tests and the demo: sourced, not run.
#   wine_start DIR   a throwaway prefix in DIR (code page 950, CJK fonts,
#                    virtual desktop, a test printer), a persistent
#                    wineserver, and Xvfb when there is no display
#   wine_run ARGS    runs a Windows program in it
#   wine_stop        stops the wineserver and Xvfb
WINE64=/usr/lib/wine/wine64
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
_wine_xvfb_pid=""
# Raised when wine_configure changes, so that existing prefixes are set up again.
_wine_prefix_version=2

wine_env() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  # No Mono or Gecko prompts, and no debugger waiting on a crashed program.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  export LC_ALL=zh_TW.UTF-8
  export WINEARCH=win64
}

wine_start() {
  local dir=$1 headless=${2:-auto}
  mkdir -p "$(dirname "$dir")"
  dir=$(cd "$(dirname "$dir")" && pwd)/$(basename "$dir")
  wine_env "$dir"
  if [ -z "${DISPLAY:-}" ] || [ "$headless" = yes ]; then
    # Another run may take the same free number at the same moment: only a
    # server of our own that is still alive after start-up counts.
    local n attempt
    _wine_xvfb_pid=""
    for attempt in $(seq 20); do
      for n in $(shuf -i 90-400 -n 60); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
      done
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      _wine_xvfb_pid=$!
      for _ in $(seq 50); do
        kill -0 "$_wine_xvfb_pid" 2>/dev/null || break
        [ -e /tmp/.X11-unix/X$n ] && break
        sleep 0.1
      done
      sleep 0.2
      kill -0 "$_wine_xvfb_pid" 2>/dev/null && [ -e /tmp/.X11-unix/X$n ] && break
      wait "$_wine_xvfb_pid" 2>/dev/null
      _wine_xvfb_pid=""
    done
    [ -n "$_wine_xvfb_pid" ] || { echo "wine_start: no Xvfb display could be started" >&2; return 1; }
    export DISPLAY=":$n"
  fi
  if [ "$(cat "$dir/.ready" 2>/dev/null)" != "$_wine_prefix_version" ]; then
    rm -rf "$dir"
    "$WINE64" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
    wine_configure
    # Let the set-up's wineserver end: a server that lives on from the
    # set-up leaves every window of the run waiting about two seconds.
    "$WINESERVER" -w
    echo "$_wine_prefix_version" > "$dir/.ready"
  fi
  "$WINESERVER" -p
  # The desktop process inherits the output of the first GUI program: start
  # it here with output to /dev/null, so that no test's pipe stays open.
  "$WINE64" explorer /desktop=Default,1024x768 >/dev/null 2>&1 </dev/null &
  sleep 0.5
}

wine_configure() {
  local reg=$WINEPREFIX/setup.reg font
  # The sans face of the CJK fonts for the test prefixes; the Ming face
  # (AR PL UMing) is only for the screenshots, which map the dialog font to it.
  font=$(fc-list :lang=zh-tw family 2>/dev/null | grep -v 'UMing' | head -n1 | cut -d, -f1)
  [ -n "$font" ] || font="WenQuanYi Zen Hei"
  # Registry files are UTF-16; write UTF-8 and convert.
  cat > "$reg.utf8" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"Default"="1024x768"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"MS Shell Dlg"="PMingLiU"
"MS Shell Dlg 2"="$font"
"Tahoma"="$font"
"MS Sans Serif"="$font"
"新細明體"="$font"
"PMingLiU"="$font"
"細明體"="$font"
"MingLiU"="$font"
"Microsoft JhengHei"="$font"
"微軟正黑體"="$font"
"Microsoft Sans Serif"="$font"
"Segoe UI"="$font"

; As on a Traditional Chinese system, the dialog font's substitute
; "PMingLiU" is an installed family: a replacement enumerates under its name.
[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"PMingLiU"="$font"
REG
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$reg.utf8"; } > "$reg"
  "$WINE64" regedit /S "$(winepath_w "$reg")" >/dev/null 2>&1
  rm -f "$reg" "$reg.utf8"
}

winepath_w() { echo "Z:${1//\//\\}"; }

wine_run() { "$WINE64" "$@"; }

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "$_wine_xvfb_pid" ]; then kill "$_wine_xvfb_pid" 2>/dev/null || true; _wine_xvfb_pid=""; fi
}

#!/usr/bin/env bash
# Makes a headless 64-bit wine prefix: no X server, no crash dialog, no Mono or Gecko.
# Usage: tools/wine-prefix.sh PREFIX
set -euo pipefail
export WINEPREFIX=$(realpath -m "$1") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
[ -f "$WINEPREFIX/.qv-ready" ] && exit 0
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# A setting made while wine runs is ignored until the server has gone.
wineserver -w
touch "$WINEPREFIX/.qv-ready"

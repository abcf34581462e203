#!/usr/bin/env bash
# Makes a 64-bit wine prefix with no crash dialog and no Mono or Gecko: headless (the null
# graphics driver) by default, or drawing on the X screen that DISPLAY names with "x11".
# Usage: tools/wine-prefix.sh PREFIX [x11]
set -euo pipefail
export WINEPREFIX=$(realpath -m "$1") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The locale the programs run in (tools/wine-run).
export LC_ALL=C.UTF-8
graphics=${2:-null}
[ "$graphics" = x11 ] || unset DISPLAY WAYLAND_DISPLAY
# The x11 prefix's marker names its settings, so that a prefix made before them gets them.
marker=$WINEPREFIX/.qv-ready
[ "$graphics" = x11 ] && marker=$WINEPREFIX/.qv-ready-x11-frames
[ -f "$marker" ] && exit 0
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$graphics" /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
if [ "$graphics" = x11 ]; then
  # Xvfb has no window manager: wine draws every window's caption and frame itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
fi
# A setting made while wine runs is ignored until the server has gone.
wineserver -w
touch "$marker"

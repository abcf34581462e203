#!/usr/bin/env bash
# Installs what the builds need on a fresh Debian machine, quietly and only when missing.
# Usage: tools/setup.sh native|windows|screenshot|all
set -euo pipefail
want=${1:-all}
cache=${QV_DEPS_CACHE:-$HOME/.cache/qv-deps}

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
add() { for p in "$@"; do have_pkg "$p" || need+=("$p"); done; }

add cmake ninja-build g++ ccache dpkg-dev python3
case "$want" in
  native|all) add libtinyxml2-dev libgtest-dev libgmock-dev ;;
esac
case "$want" in
  windows|screenshot|all) add g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
                   mingw-w64-x86-64-dev googletest wine wine64 ;;
esac

case "$want" in
  screenshot) add xvfb x11-apps imagemagick ;;
esac

apt_updated=0
apt_update() { [ $apt_updated = 1 ] || { apt-get update -qq >/dev/null; apt_updated=1; }; }
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# The windows build compiles tinyxml2 from Debian's source package.
if [ "$want" != native ] && ! ls "$cache"/tinyxml2-*/tinyxml2.cpp >/dev/null 2>&1; then
  src=/etc/apt/sources.list.d/qv-deb-src.sources
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    # Mirror the binary entries already configured, as source entries.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src"
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/qv-deb-src.list
    fi
    apt_updated=0
  fi
  apt_update
  mkdir -p "$cache"
  (cd "$cache" && apt-get source -qq tinyxml2 >/dev/null 2>&1)
  ls "$cache"/tinyxml2-*/tinyxml2.cpp >/dev/null
fi
exit 0

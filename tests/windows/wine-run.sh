#!/usr/bin/env bash
# Runs a Windows program under Debian's wine64 in a private Wine prefix.
#
# Usage: wine-run.sh [--win-path NAME=/unix/path]... PROGRAM.exe [ARGS...]
#   --win-path exports NAME as the Windows form of the path (Z: plus backslashes),
#   for programs that take a file location from their environment.
# WINEPREFIX must name the prefix; it is created on first use (about 10 s).
set -euo pipefail

: "${WINEPREFIX:?set WINEPREFIX to the Wine prefix to use}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer prompts, no menu entries written into the user's desktop.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# Z: is Wine's mapping of the Unix root. Done here rather than with winepath,
# which would start a Wine session of its own.
windows_path()
{
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}

while [ "$#" -gt 0 ] && [ "$1" = "--win-path" ]; do
    name=${2%%=*}
    export "$name=$(windows_path "${2#*=}")"
    shift 2
done

[ "$#" -gt 0 ] || { echo "usage: $0 [--win-path NAME=PATH]... PROGRAM [ARGS...]" >&2; exit 2; }

# A Wine session that was started without a display (a build step, another
# test) makes every later window crash while JUCE reads the display setup; let
# any such session end before this one starts.
"$wineserver" -w

mkdir -p "$(dirname "$WINEPREFIX")"
status=0
"$wine" "$@" || status=$?

# Let this session end while the display still exists, so it does not outlive
# xvfb-run and complain about the lost X connection.
"$wineserver" -w
exit "$status"

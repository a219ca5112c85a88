#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tonvale need.
#
#   ./scripts/setup.sh         everything ./scripts/test.sh and its stages use
#   ./scripts/setup.sh build   only what building the plug-in needs (./scripts/install.sh)
#
# Safe to run again: it only calls apt-get when something is missing. apt-get needs
# root: without root or sudo it prints the command to run as root and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  cmake g++ make ninja-build pkg-config juce-modules-source ccache
)

case "${1:-all}" in
  build) ;;
  all)
    packages+=(
      # the format check, tests and benchmarks
      clang-format libgtest-dev libbenchmark-dev xvfb xauth libxtst-dev
      # sanitizers and fuzzing, memcheck
      clang libclang-rt-14-dev valgrind
      # the Windows cross build and its test host
      g++-mingw-w64-x86-64-posix mingw-w64 libz-mingw-w64-dev wine64 python3-pefile
      dpkg-dev
    )
    ;;
  *)
    echo "usage: $0 [build]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

# apt-get needs root: run it as root, through sudo, or ask for it to be run.
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo > /dev/null; then
  as_root=(sudo)
else
  echo "setup: Debian packages are missing, and installing them needs root" >&2
  echo "(this user is not root and sudo is not installed). As root, run:" >&2
  echo "" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  echo "" >&2
  echo "then run this command again." >&2
  exit 1
fi

# apt's and dpkg's progress goes to a log; only its tail is shown, on failure.
log=build/logs/packages.log
mkdir -p "$(dirname "$log")"
echo "installing ${#missing[@]} packages (${missing[*]}) with apt-get; output in $log"
start=$SECONDS
if ! { "${as_root[@]}" apt-get update \
         && "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
              apt-get install -y --no-install-recommends "${missing[@]}"; } > "$log" 2>&1; then
  echo "setup: installing the packages failed; the end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
echo "installed ${#missing[@]} packages in $((SECONDS - start)) s"

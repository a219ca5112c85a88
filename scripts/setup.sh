#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tonvale need.
#
#   ./scripts/setup.sh         everything ./scripts/test.sh and its stages use
#   ./scripts/setup.sh build   only what building the plug-in needs (./scripts/install.sh)
#
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  # build
  cmake g++ make ninja-build pkg-config juce-modules-source
)

case "${1:-all}" in
  build) ;;
  all)
    packages+=(
      # tests and benchmarks
      libgtest-dev libbenchmark-dev xvfb xauth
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

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

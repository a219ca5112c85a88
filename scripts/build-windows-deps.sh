#!/usr/bin/env bash
# Builds static libpng and libjpeg for the Windows cross build from Debian's own
# source packages. Debian's JUCE has its bundled copies removed, juce_graphics
# always compiles its PNG and JPEG loaders, and neither library has a MinGW
# package. zlib comes from libz-mingw-w64-dev.
#
# Usage: scripts/build-windows-deps.sh [deps-dir]   (default build/win-deps)
# Installs into <deps-dir>/prefix. A rerun with the same script is a no-op.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

deps=$(realpath -m "${1:-build/win-deps}")
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs=4

stamp="$prefix/.built"
want=$(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    exit 0
fi

rm -rf "$prefix" "$deps/build"
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/apt/sources.list.d" "$deps/src"

# A private apt configuration that only knows bookworm's source index. It lives
# in the build tree and leaves the system's apt sources and lists alone. Only
# bookworm main: the security suite does not always serve the version it lists.
cat > "$deps/apt/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
EOF
apt_opts=(
    -o "Dir::Etc::SourceList=$deps/apt/sources.list"
    -o "Dir::Etc::SourceParts=$deps/apt/sources.list.d"
    -o "Dir::State::Lists=$deps/apt/lists"
    -o "Dir::Cache=$deps/apt/cache"
    -o "APT::Sandbox::User=root"
)

fetch_source() # package-name -> prints the unpacked directory
{
    local package=$1 dir
    dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    if [ -z "$dir" ]; then
        if [ ! -f "$deps/apt/lists/.updated" ]; then
            apt-get "${apt_opts[@]}" -qq update >&2
            touch "$deps/apt/lists/.updated"
        fi
        (cd "$deps/src" && apt-get "${apt_opts[@]}" -qq source "$package" >&2)
        dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    fi
    [ -n "$dir" ] || { echo "could not unpack the source of $package" >&2; exit 1; }
    echo "$dir"
}

png_src=$(fetch_source libpng1.6)
jpeg_src=$(fetch_source libjpeg-turbo)

mingw=/usr/x86_64-w64-mingw32
cross=(
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
)

cmake -S "$png_src" -B "$deps/build/png" "${cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR="$mingw/include" -DZLIB_LIBRARY="$mingw/lib/libz.a" > "$deps/png-configure.log"
cmake --build "$deps/build/png" --parallel "$jobs" > "$deps/png-build.log"
cmake --install "$deps/build/png" > /dev/null

cmake -S "$jpeg_src" -B "$deps/build/jpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
    -DCMAKE_INSTALL_BINDIR="$prefix/bin" -Wno-dev > "$deps/jpeg-configure.log"
cmake --build "$deps/build/jpeg" --parallel "$jobs" > "$deps/jpeg-build.log"
cmake --install "$deps/build/jpeg" > /dev/null

# JUCE's JPEG loader defines JPEG_INTERNALS, which makes jpeglib.h include jpegint.h.
cp "$jpeg_src/jpegint.h" "$prefix/include/"

# JUCE includes jpeglib.h inside a namespace after <windows.h>, whose rpcndr.h
# defines ::boolean; jconfig.h then skips its own typedef and the namespace has
# no boolean. Both are unsigned char, so always declaring it is safe.
sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* always declare boolean (see build-windows-deps.sh) */|' "$prefix/include/jconfig.h"
grep -q 'always declare boolean' "$prefix/include/jconfig.h" \
    || { echo "jconfig.h has no rpcndr.h guard to patch" >&2; exit 1; }

echo "$want" > "$stamp"
echo "Windows libpng and libjpeg installed in $prefix"

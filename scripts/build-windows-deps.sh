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
source scripts/common.sh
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

echo "building libpng and libjpeg for Windows from Debian's bookworm source packages (once)"
rm -rf "$prefix" "$deps/build"
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/apt/sources.list.d" "$deps/src"

# A private apt configuration that only knows bookworm main's source index. It lives
# in the build tree and leaves the system's apt configuration and lists alone. Its
# entries come from the machine's own apt sources, so the sources are fetched from
# whichever mirror the machine uses: every source of bookworm main, one-line ("deb" or
# "deb-src" in sources.list and sources.list.d/*.list) or deb822 (sources.list.d/*.sources),
# becomes a deb-src stanza with the same address and keys. Only bookworm main: the
# security suite does not always serve the version it lists.
eval "$(apt-config shell system_list Dir::Etc::SourceList/f system_parts Dir::Etc::SourceParts/d)"
system_sources=()
for file in "$system_list" "${system_parts%/}"/*.list "${system_parts%/}"/*.sources; do
    if [ -f "$file" ]; then system_sources+=("$file"); fi
done
private_sources="$deps/apt/sources.list.d/bookworm-main-src.sources"
awk '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    function has(list, word,   n, i, w) {
        n = split(trim(list), w, /[ \t]+/)
        for (i = 1; i <= n; i++) if (w[i] == word) return 1
        return 0
    }
    # One deb-src stanza per address (the first entry for an address wins).
    function emit(uris, fields,   n, i, u, key) {
        n = split(trim(uris), u, /[ \t]+/)
        for (i = 1; i <= n; i++) {
            key = u[i]; sub(/\/+$/, "", key)
            if (key == "" || key in seen) continue
            seen[key] = 1
            printf "Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\n%s\n", u[i], fields
        }
    }
    # deb822: Types, URIs, Suites, Components and Enabled are read; other fields
    # (Signed-By with an inline key among them) are copied as they are.
    function end_stanza() {
        if (in_stanza && (has(value["types"], "deb") || has(value["types"], "deb-src")) \
            && tolower(trim(value["enabled"])) != "no" && has(value["suites"], "bookworm") \
            && has(value["components"], "main"))
            emit(value["uris"], copied)
        split("", value); copied = ""; in_stanza = 0; copying = 0
    }
    FNR == 1 { end_stanza(); deb822 = FILENAME ~ /\.sources$/ }
    deb822 && /^#/ { next }
    deb822 && /^[ \t]*$/ { end_stanza(); next }
    deb822 && /^[ \t]/ {
        if (copying) copied = copied $0 "\n"; else value[field] = value[field] " " $0
        next
    }
    deb822 {
        in_stanza = 1
        colon = index($0, ":")
        field = tolower(trim(substr($0, 1, colon - 1)))
        copying = field !~ /^(types|uris|suites|components|enabled|architectures)$/
        if (copying) copied = copied $0 "\n"; else value[field] = substr($0, colon + 1)
        next
    }
    # One-line: type [options] address suite components...
    {
        line = $0; sub(/#.*/, "", line); line = trim(line)
        if (!sub(/^deb(-src)?[ \t]+/, "", line)) next
        options = ""
        if (substr(line, 1, 1) == "[") {
            close_bracket = index(line, "]")
            if (close_bracket == 0) next
            options = substr(line, 2, close_bracket - 2)
            line = trim(substr(line, close_bracket + 1))
        }
        n = split(line, word, /[ \t]+/)
        if (n < 3 || word[2] != "bookworm") next
        components = ""
        for (i = 3; i <= n; i++) components = components " " word[i]
        if (!has(components, "main")) next
        fields = ""
        n = split(trim(options), option, /[ \t]+/)
        for (i = 1; i <= n; i++) {
            equals = index(option[i], "=")
            name = substr(option[i], 1, equals - 1)
            if (equals == 0 || name ~ /^(arch|lang|target)[-+]?$/) continue
            fields = fields name ": " substr(option[i], equals + 1) "\n"
        }
        emit(word[1], fields)
    }
    END { end_stanza() }
' /dev/null "${system_sources[@]}" > "$private_sources"
if [ ! -s "$private_sources" ]; then
    echo "build-windows-deps.sh: no apt source of Debian bookworm main is configured." >&2
    echo "The Windows libpng and libjpeg are built from Debian's bookworm source packages," >&2
    echo "fetched from the mirror this machine's apt uses. Looked for an entry with suite" >&2
    echo "'bookworm' and component 'main' in $system_list and in ${system_parts%/}/*.list, *.sources." >&2
    echo "Configure one for apt (a one-line 'deb <mirror> bookworm main' entry or a deb822" >&2
    echo "stanza with 'Suites: bookworm' and 'Components: main'); this script changes nothing there." >&2
    exit 1
fi
: > "$deps/apt/sources.list"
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
            run_logged win-deps-apt-update apt-get "${apt_opts[@]}" update >&2
            touch "$deps/apt/lists/.updated"
        fi
        (cd "$deps/src" && run_logged "win-deps-source-$package" apt-get "${apt_opts[@]}" source "$package" >&2)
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

run_logged win-deps-png-configure cmake -S "$png_src" -B "$deps/build/png" "${cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR="$mingw/include" -DZLIB_LIBRARY="$mingw/lib/libz.a"
run_logged win-deps-png-build cmake --build "$deps/build/png" --parallel "$jobs"
run_logged win-deps-png-install cmake --install "$deps/build/png"

run_logged win-deps-jpeg-configure cmake -S "$jpeg_src" -B "$deps/build/jpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
    -DCMAKE_INSTALL_BINDIR="$prefix/bin" -Wno-dev
run_logged win-deps-jpeg-build cmake --build "$deps/build/jpeg" --parallel "$jobs"
run_logged win-deps-jpeg-install cmake --install "$deps/build/jpeg"

# JUCE's JPEG loader defines JPEG_INTERNALS, which makes jpeglib.h include jpegint.h.
cp "$jpeg_src/jpegint.h" "$prefix/include/"

# JUCE includes jpeglib.h inside a namespace after <windows.h>, whose rpcndr.h
# defines ::boolean; jconfig.h then skips its own typedef and the namespace has
# no boolean. Both are unsigned char, so always declaring it is safe.
sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* always declare boolean (see build-windows-deps.sh) */|' "$prefix/include/jconfig.h"
grep -q 'always declare boolean' "$prefix/include/jconfig.h" \
    || { echo "jconfig.h has no rpcndr.h guard to patch" >&2; exit 1; }

version() { dpkg-parsechangelog -l "$1/debian/changelog" -S Version; }
echo "$want" > "$stamp"
echo "built libpng1.6 $(version "$png_src") and libjpeg-turbo $(version "$jpeg_src") for Windows into ${prefix#"$root/"}"

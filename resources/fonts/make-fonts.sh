#!/usr/bin/env bash
# Remakes the four embedded fonts from the Google Fonts releases on npm, cut down to
# the characters the editor draws. The build uses the committed .ttf files and never
# runs this script; it needs the network, npm and Debian's fonttools (pyftsubset).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Debian's pyftsubset runs on /usr/bin/python3; another python3 earlier on PATH may
# lack fontTools.
pyftsubset=(/usr/bin/python3 -m fontTools.subset)

cd "$work"
npm pack --silent \
    @expo-google-fonts/anton@0.4.2 \
    @expo-google-fonts/cousine@0.4.3 \
    @expo-google-fonts/montserrat@0.4.2 >/dev/null

for family in anton cousine montserrat; do
    mkdir "$family"
    tar xzf expo-google-fonts-"$family"-*.tgz -C "$family"
done

# Printable ASCII, Latin-1, en and em dash, bullet, ellipsis (JUCE's shortened
# labels), minus sign (the octave stepper) and infinity.
common="U+0020-007E,U+00A0-00FF,U+2013,U+2014,U+2022,U+2026,U+2212,U+221E"
thinSpace="U+2009"

subset()
{
    local source="$1" target="$2" unicodes="$3"
    "${pyftsubset[@]}" "$source" \
        --unicodes="$unicodes" \
        --output-file="$here/$target"
}

subset anton/package/400Regular/Anton_400Regular.ttf Anton-Regular.ttf "$common,$thinSpace"
subset cousine/package/400Regular/Cousine_400Regular.ttf Cousine-Regular.ttf "$common"
subset cousine/package/700Bold/Cousine_700Bold.ttf Cousine-Bold.ttf "$common"
# Montserrat ExtraBold is cut without the soft hyphen U+00AD.
subset montserrat/package/800ExtraBold/Montserrat_800ExtraBold.ttf Montserrat-ExtraBold.ttf \
    "U+0020-007E,U+00A0-00AC,U+00AE-00FF,U+2013,U+2014,U+2022,U+2026,U+2212,U+221E,$thinSpace"

cp anton/package/LICENSE_FONT "$here/LICENSE-Anton.txt"
cp cousine/package/LICENSE_FONT "$here/LICENSE-Cousine.txt"
cp montserrat/package/LICENSE_FONT "$here/LICENSE-Montserrat.txt"

#!/usr/bin/env bash
# Remakes the four embedded fonts from the Google Fonts releases on npm, cut down to
# the characters the editor draws. The build uses the committed .ttf files and never
# runs this script; it needs the npm registry and Debian's npm and fonttools
# (apt-get install npm fonttools).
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
punctuation="U+2013,U+2014,U+2022,U+2026,U+2212,U+221E"
common="U+0020-007E,U+00A0-00FF,$punctuation"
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
    "U+0020-007E,U+00A0-00AC,U+00AE-00FF,$punctuation,$thinSpace"

# JUCE 7 kerns text only from a legacy 'kern' table, while the faces carry their pair
# kerning in GPOS, which newer JUCE (HarfBuzz) applies. Copy the GPOS pair kerning of
# the mapped characters into a 'kern' table so text measures and draws the same in
# both; shapers that read GPOS ignore 'kern' when GPOS has kerning.
/usr/bin/python3 - "$here/Anton-Regular.ttf" "$here/Montserrat-ExtraBold.ttf" <<'PYTHON'
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0


def x_advance(value):
    return 0 if value is None else (getattr(value, "XAdvance", 0) or 0)


def lookup_pair(subtables, left, right):
    # The first subtable that covers the pair decides, as a shaper does.
    for subtable in subtables:
        if left not in subtable.Coverage.glyphs:
            continue
        if subtable.Format == 1:
            pair_set = subtable.PairSet[subtable.Coverage.glyphs.index(left)]
            for record in pair_set.PairValueRecord:
                if record.SecondGlyph == right:
                    return x_advance(record.Value1)
            continue
        class1 = subtable.ClassDef1.classDefs.get(left, 0)
        class2 = subtable.ClassDef2.classDefs.get(right, 0)
        return x_advance(subtable.Class1Record[class1].Class2Record[class2].Value1)
    return 0


for path in sys.argv[1:]:
    font = TTFont(path, recalcTimestamp=False)
    gpos = font["GPOS"].table
    kern_lookups = sorted({index
                           for record in gpos.FeatureList.FeatureRecord if record.FeatureTag == "kern"
                           for index in record.Feature.LookupListIndex})
    pair_lookups = []
    for index in kern_lookups:
        lookup = gpos.LookupList.Lookup[index]
        subtables = [s.ExtSubTable if lookup.LookupType == 9 else s for s in lookup.SubTable]
        pair_lookups.append([s for s in subtables if getattr(s, "LookupType", lookup.LookupType) == 2])

    mapped = sorted(set(font.getBestCmap().values()))
    pairs = {}
    for left in mapped:
        for right in mapped:
            value = sum(lookup_pair(subtables, left, right) for subtables in pair_lookups)
            if value != 0:
                pairs[(left, right)] = value

    table = KernTable_format_0()
    table.version = 0
    table.coverage = 1  # horizontal kerning values
    table.kernTable = pairs
    kern = newTable("kern")
    kern.version = 0
    kern.kernTables = [table]
    font["kern"] = kern
    font.save(path)
    print(f"{path}: {len(pairs)} kerning pairs")
PYTHON

cp anton/package/LICENSE_FONT "$here/LICENSE-Anton.txt"
cp cousine/package/LICENSE_FONT "$here/LICENSE-Cousine.txt"
cp montserrat/package/LICENSE_FONT "$here/LICENSE-Montserrat.txt"

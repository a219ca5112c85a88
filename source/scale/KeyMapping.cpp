#include "KeyMapping.h"

#include "FloorMath.h"

namespace
{
// Degree of each pitch class within its octave of keys; -1 is a key of the other colour.
constexpr int whiteKeyDegree[12] { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
constexpr int blackKeyDegree[12] { -1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1 };
} // namespace

std::optional<int> keyToDegree (int note, int layout) noexcept
{
    const int octaveOfKey = floorDiv (note - 60, 12);
    const int pc = floorMod (note, 12);

    switch (layout)
    {
        case whiteKeys:
        {
            const int v = whiteKeyDegree[pc];
            if (v < 0)
                return std::nullopt;
            return v + 7 * octaveOfKey;
        }
        case blackKeys:
        {
            const int v = blackKeyDegree[pc];
            if (v < 0)
                return std::nullopt;
            return v + 5 * octaveOfKey;
        }
        case allKeys:
            return note - 60;
        default:
            return std::nullopt;
    }
}

std::optional<MappedKey> mapKey (int note, int root, const Scale& scale, int layout, int octave) noexcept
{
    const auto degree = keyToDegree (note, layout);
    if (! degree.has_value())
        return std::nullopt;

    const int n = scale.noteCount;
    const int wraps = floorDiv (*degree, n);
    const int step = *degree - n * wraps;

    // Roots C to F# sit at or above middle C, G to B below it, so the tonic
    // stays within a fourth/fifth of key 60.
    const int rootOffset = root <= 6 ? root : root - 12;

    const int out = scale.intervals[(size_t) step] + 12 * (octave + wraps + 5) + rootOffset;
    if (out < 0 || out > 127)
        return std::nullopt;

    return MappedKey { step, out };
}

int mapNote (int note, int root, const Scale& scale, int layout, int octave) noexcept
{
    const auto mapped = mapKey (note, root, scale, layout, octave);
    return mapped.has_value() ? mapped->note : -1;
}

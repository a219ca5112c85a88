#pragma once

#include "Scale.h"

#include <array>
#include <optional>

/** The "layout" parameter's index: which keys of the keyboard play. */
enum KeyLayout : int
{
    whiteKeys = 0,
    blackKeys = 1,
    allKeys = 2
};

/** A keys layout's texts: the "layout" parameter's choice and the editor's button label. */
struct KeyLayoutName
{
    const char* name; // e.g. "White keys"
    const char* shortName; // upper-case button label, e.g. "WHITE"
};

/** The texts of each keys layout, by KeyLayout index. */
inline constexpr std::array<KeyLayoutName, 3> keyLayoutNames { {
    { "White keys", "WHITE" },
    { "Black keys", "BLACK" },
    { "All keys", "ALL" },
} };

/** The scale degree that key `note` selects under `layout`, or nothing when the
    layout leaves that key silent (or the layout is not 0 to 2). */
std::optional<int> keyToDegree (int note, int layout) noexcept;

/** What a key plays: the step of the scale (0 to noteCount - 1, the index of its
    spelled name) and the output note 0 to 127. */
struct MappedKey
{
    int step;
    int note;
};

/** What input key `note` plays under a root (0 to 11), a scale, a keys layout and an
    octave offset, or nothing when the key plays no note. The one rule for both the
    engine's output (mapNote) and the keys the editor's keyboard shows as playable. */
std::optional<MappedKey> mapKey (int note, int root, const Scale& scale, int layout, int octave) noexcept;

/** The output note 0 to 127 for input key `note`, or -1 when the key plays nothing. */
int mapNote (int note, int root, const Scale& scale, int layout, int octave) noexcept;

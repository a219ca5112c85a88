#pragma once

#include "Scale.h"

#include <optional>

/** The "layout" parameter's index: which keys of the keyboard play. */
enum KeyLayout : int
{
    whiteKeys = 0,
    blackKeys = 1,
    allKeys = 2
};

/** The scale degree that key `note` selects under `layout`, or nothing when the
    layout leaves that key silent (or the layout is not 0 to 2). */
std::optional<int> keyToDegree (int note, int layout) noexcept;

/** The output note 0 to 127 for input key `note`, or -1 when the key plays nothing. */
int mapNote (int note, int root, const Scale& scale, int layout, int octave) noexcept;

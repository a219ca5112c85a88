#pragma once

#include "Scale.h"

#include <string>
#include <vector>

/** The note names of `scale`'s steps for `root` (any integer, reduced modulo 12),
    with sharps or flats chosen by the scale's parent major key. Allocates:
    for painting only, never for the audio thread. */
std::vector<std::string> spellScale (int root, const Scale& scale);

#pragma once

#include "TonvaleProcessor.h"

#include <string>

/** White-box view of the processor's note memory, for the fuzzers and the thread test. */
struct TonvaleProcessorTestAccess
{
    static int mappedNote (const TonvaleProcessor& p, int channel, int key)
    {
        return p.keyMap.at ((size_t) channel).at ((size_t) key);
    }

    static int refCount (const TonvaleProcessor& p, int channel, int note)
    {
        return p.noteRefCount.at ((size_t) channel).at ((size_t) note);
    }

    /** Empty when every key maps to -1 or a note 0 to 127 and every count equals the
        number of keys mapped to its note; otherwise the first broken fact. */
    static std::string checkNoteMemory (const TonvaleProcessor& p)
    {
        for (size_t channel = 0; channel < 16; ++channel)
        {
            std::array<int, 128> keysPerNote {};

            for (size_t key = 0; key < 128; ++key)
            {
                const auto note = p.keyMap[channel][key];
                if (note < -1 || note > 127)
                    return "channel " + std::to_string (channel) + " key " + std::to_string (key)
                           + " maps to " + std::to_string (note);
                if (note >= 0)
                    ++keysPerNote[(size_t) note];
            }

            for (size_t note = 0; note < 128; ++note)
                if (p.noteRefCount[channel][note] != keysPerNote[note])
                    return "channel " + std::to_string (channel) + " note " + std::to_string (note)
                           + " counts " + std::to_string (p.noteRefCount[channel][note]) + " but "
                           + std::to_string (keysPerNote[note]) + " keys sound it";
        }

        return {};
    }
};

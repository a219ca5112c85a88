#pragma once

#include "Scale.h"

#include <stdexcept>
#include <string>

namespace test_common
{
/** The scale in the table with this display name; a typo in a test table throws. */
inline const Scale& scaleNamed (const std::string& name)
{
    for (const auto& scale : getScales())
        if (name == scale.name)
            return scale;
    throw std::invalid_argument ("no scale " + name);
}
} // namespace test_common

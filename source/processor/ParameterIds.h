#pragma once

/** The host parameters' identifiers. The saved state keys the values by them and
    hosts store automation under numbers hashed from them, so they never change. */
namespace ParameterIds
{
inline constexpr const char* root = "root";
inline constexpr const char* scale = "scale";
inline constexpr const char* layout = "layout";
inline constexpr const char* octave = "octave";
} // namespace ParameterIds

#pragma once

// Integer division and remainder that round toward minus infinity, for a
// divisor above 0. Keys below middle C need these: truncating division would
// put key 59 in the same octave as key 60.
constexpr int floorDiv (int a, int d) noexcept
{
    return a >= 0 ? a / d : -((d - 1 - a) / d);
}

constexpr int floorMod (int a, int d) noexcept
{
    return a - d * floorDiv (a, d);
}

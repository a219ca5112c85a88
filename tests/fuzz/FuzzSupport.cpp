/*
 * Prints the failed check to stderr, flushes it, then aborts, so the run ends as a crash.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>

void fuzzFailure (const char* what, const char* detail)
{
    std::fprintf (stderr, "\nFUZZ CHECK FAILED: %s %s\n", what, detail);
    std::fflush (stderr);
    std::abort();
}

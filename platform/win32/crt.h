// The C runtime's pseudo-random generator as the game's formulas expect it: rand() and srand()
// are replaced process-wide by the Windows runtime's generator, whose results lie in 0..32767.
#pragma once

#include <cstdlib>

#undef RAND_MAX
#define RAND_MAX 32767

// The game's random draws: the C library's rand(), seeded once at start-up.
#include <cstdlib>

#include "maze/draws.h"

int drawRandom() { return std::rand(); }

// The generator's draws in tests: the C library's rand() by default, counted,
// a chosen value for every draw, or a chosen sequence.
#ifndef TESTS_CHOSEN_DRAWS_H
#define TESTS_CHOSEN_DRAWS_H

#include <vector>

namespace draws {

// Back to rand(), with the count at zero.
void useRand();
// Every draw returns value.
void useConstant(int value);
// The draws return values in order, and 0 once they run out.
void useSequence(std::vector<int> values);
// Draws made since the last useRand(), useConstant() or useSequence().
long count();

}  // namespace draws

#endif

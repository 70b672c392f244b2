// The generator's draws in tests: the C library's rand() by default, counted,
// or a chosen value for every draw.
#ifndef TESTS_CHOSEN_DRAWS_H
#define TESTS_CHOSEN_DRAWS_H

namespace draws {

// Back to rand(), with the count at zero.
void useRand();
// Every draw returns value.
void useConstant(int value);
// Draws made since the last useRand() or useConstant().
long count();

}  // namespace draws

#endif

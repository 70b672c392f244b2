// The test build's source of random draws for the generator.
#include "support/chosen_draws.h"

#include <cstdlib>

#include "maze/draws.h"

namespace {

bool constant = false;
int constantValue = 0;
long made = 0;

}  // namespace

namespace draws {

void useRand() {
  constant = false;
  made = 0;
}

void useConstant(int value) {
  constant = true;
  constantValue = value;
  made = 0;
}

long count() { return made; }

}  // namespace draws

int drawRandom() {
  ++made;
  return constant ? constantValue : std::rand();
}

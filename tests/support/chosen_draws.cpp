// The test build's source of random draws for the generator.
#include "support/chosen_draws.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

#include "maze/draws.h"

namespace {

// Gives each drawRandom() call its value from rand(), one constant or a list, whichever source
// currently names. The use functions choose the source and zero made, which both counts draws and
// marks the place in the list.
enum class Source { rand, constant, sequence };

Source source = Source::rand;
int constantValue = 0;
std::vector<int> sequence;
long made = 0;

int nextInSequence() {
  // drawRandom() has already counted this draw, so the first has made at 1 and reads index 0.
  std::size_t index = static_cast<std::size_t>(made - 1);
  return index < sequence.size() ? sequence[index] : 0;
}

}  // namespace

namespace draws {

void useRand() {
  source = Source::rand;
  made = 0;
}

void useConstant(int value) {
  source = Source::constant;
  constantValue = value;
  made = 0;
}

void useSequence(std::vector<int> values) {
  source = Source::sequence;
  sequence = std::move(values);
  made = 0;
}

long count() { return made; }

}  // namespace draws

int drawRandom() {
  ++made;
  switch (source) {
    case Source::constant: return constantValue;
    case Source::sequence: return nextInSequence();
    case Source::rand: break;
  }
  return std::rand();
}

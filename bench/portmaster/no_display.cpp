// The port's game, paced as it plays, whose display step SIGUSR1 turns off and
// on again: while it is off no picture is compared, uploaded, scaled or
// presented through SDL2, and what is left is the game's own drawing, its
// pacing and its input, the baseline of the port's CPU figure in
// scripts/bench.sh. Only that build links it, with --wrap on the mangled name
// of pictureNeedsShowing (bench/portmaster/CMakeLists.txt): a changed
// signature leaves __real_ undefined, and the link fails.
#include <csignal>

#include "platform/desktop/desktop.h"

namespace {

volatile std::sig_atomic_t displayOff = 0;

void toggleDisplay(int) { displayOff = !displayOff; }

// The port's own start-up is in its frame's source: the signal is set before it.
const bool signalSet = std::signal(SIGUSR1, toggleDisplay) != SIG_ERR;

}  // namespace

extern "C" bool __real__Z19pictureNeedsShowingP11SDL_Surface(SDL_Surface* picture);

extern "C" bool __wrap__Z19pictureNeedsShowingP11SDL_Surface(SDL_Surface* picture) {
  return !displayOff && __real__Z19pictureNeedsShowingP11SDL_Surface(picture);
}

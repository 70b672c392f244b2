// The desktop game, paced as it plays, whose display step SIGUSR1 turns off
// and on again: while it is off no frame goes to the window, and what is left
// is the game's own drawing and pacing, the baseline of the idle desktop's CPU
// budget in scripts/bench.sh. Only the benchmarks link it, with
// --wrap=SDL_Flip.
#include <csignal>

#include "platform/desktop/desktop.h"

namespace {

volatile std::sig_atomic_t displayOff = 0;

void toggleDisplay(int) { displayOff = !displayOff; }

}  // namespace

extern "C" int __real_SDL_Flip(SDL_Surface* screen);

extern "C" int __wrap_SDL_Flip(SDL_Surface* screen) {
  return displayOff ? 0 : __real_SDL_Flip(screen);
}

void platformStartUp() { std::signal(SIGUSR1, toggleDisplay); }

void platformStartUpDone() {}

void waitForNextFrame() { paceToDisplay(); }

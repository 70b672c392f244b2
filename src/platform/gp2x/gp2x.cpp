// The GP2X's own SDL port: joystick 0 is the built-in pad, and the port
// itself provides queryTvOutput.
#include <cstring>

#include "platform/platform.h"

namespace {

// Set when a quit request has been handed on as Select going down.
bool selectReleasePending = false;

SDL_Event selectEvent(Uint8 type) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.jbutton.type = type;
  event.jbutton.button = buttonSelect;
  event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

}  // namespace

Pad* padOpen() { return reinterpret_cast<Pad*>(SDL_JoystickOpen(0)); }

void padEnableEvents() { SDL_JoystickEventState(SDL_ENABLE); }

bool padIsOpen() { return SDL_JoystickOpened(0) != 0; }

void padClose(Pad* pad) { SDL_JoystickClose(reinterpret_cast<SDL_Joystick*>(pad)); }

// SDL turns SIGTERM and SIGINT into SDL_QUIT, which the screens do not read:
// it arrives as Select pressed and released, so every screen leaves through its
// own Select handling and the normal shutdown saves the settings.
int pollEvent(SDL_Event* event) {
  if (selectReleasePending) {
    selectReleasePending = false;
    *event = selectEvent(SDL_JOYBUTTONUP);
    return 1;
  }
  if (!SDL_PollEvent(event)) return 0;
  if (event->type == SDL_QUIT) {
    *event = selectEvent(SDL_JOYBUTTONDOWN);
    selectReleasePending = true;
  }
  return 1;
}

Uint32 getTicks() { return SDL_GetTicks(); }

// The port needs nothing of the game at these moments.
void platformStartUp() {}
void platformOpeningDisplay(int, int) {}
void platformStartUpDone() {}

void waitForNextFrame() {}

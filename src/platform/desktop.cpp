// The desktop stand-in for the handheld's SDL port: the keyboard plays joystick 0
// and the environment variable GP2X_TVOUT=1 plays the TV output.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

struct Pad {};

namespace {

Pad keyboardPad;
bool padOpened = false;
bool selectReleasePending = false;

const char windowTitle[] = "QUORBELLINAX";

// The handheld button for a key, or -1 for a key the pad does not have.
int buttonForKey(SDLKey key) {
  switch (key) {
    case SDLK_UP: return buttonUp;
    case SDLK_LEFT: return buttonLeft;
    case SDLK_DOWN: return buttonDown;
    case SDLK_RIGHT: return buttonRight;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return buttonStart;
    case SDLK_ESCAPE: return buttonSelect;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return buttonL;
    case SDLK_z: return buttonA;
    case SDLK_x: return buttonB;
    case SDLK_c: return buttonX;
    case SDLK_v: return buttonY;
    default: return -1;
  }
}

void makeButtonEvent(SDL_Event* event, Uint8 type, int button) {
  std::memset(event, 0, sizeof *event);
  event->jbutton.type = type;
  event->jbutton.which = 0;
  event->jbutton.button = static_cast<Uint8>(button);
  event->jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
}

}  // namespace

Pad* padOpen() {
  padOpened = true;
  return &keyboardPad;
}

void padEnableEvents() {}

bool padIsOpen() { return padOpened; }

void padClose(Pad*) { padOpened = false; }

int pollEvent(SDL_Event* event) {
  // A window close arrives as Select pressed and released in the same drain, so
  // every screen leaves through its own Select handling and the normal shutdown.
  if (selectReleasePending) {
    selectReleasePending = false;
    makeButtonEvent(event, SDL_JOYBUTTONUP, buttonSelect);
    return 1;
  }
  SDL_Event raw;
  while (SDL_PollEvent(&raw)) {
    if (raw.type == SDL_QUIT) {
      selectReleasePending = true;
      makeButtonEvent(event, SDL_JOYBUTTONDOWN, buttonSelect);
      return 1;
    }
    if (raw.type != SDL_KEYDOWN && raw.type != SDL_KEYUP) continue;
    int button = buttonForKey(raw.key.keysym.sym);
    if (button < 0) continue;
    makeButtonEvent(event, raw.type == SDL_KEYDOWN ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, button);
    return 1;
  }
  return 0;
}

Uint32 getTicks() { return SDL_GetTicks(); }

extern "C" int queryTvOutput(SDL_Rect* size) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return -1;
  // The game's first call into the port after SDL_Init: name the window here,
  // before the video mode opens it.
  SDL_WM_SetCaption(windowTitle, windowTitle);
  const char* tv = std::getenv("GP2X_TVOUT");
  bool onTv = tv != nullptr && std::strcmp(tv, "1") == 0;
  size->w = onTv ? 360 : 320;
  size->h = onTv ? 288 : 240;
  return onTv ? 1 : 0;
}

// The desktop's frame and start-up: each new picture is in the window once
// SDL 1.2 has flipped it, and the next frame waits for the display's refresh.
#include "platform/desktop/desktop.h"

// The program is linked with --wrap=SDL_Flip (cmake/platforms/desktop.cmake),
// so the game's flip comes here first: a picture already in the window is
// not flipped again, and the game's own frame stays as the GP2X runs it.
extern "C" int __real_SDL_Flip(SDL_Surface* screen);

extern "C" int __wrap_SDL_Flip(SDL_Surface* screen) {
  if (screen != SDL_GetVideoSurface() || pictureNeedsShowing(screen))
    return __real_SDL_Flip(screen);
  return 0;
}

void platformStartUp() {}

void platformStartUpDone() {}

void waitForNextFrame() { paceToDisplay(); }

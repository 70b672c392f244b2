// The keyboard as the GP2X's pad, and the keys the desktop keeps for itself.
#include "platform/desktop/desktop.h"

// Maps keys to pad buttons and picks out the full-screen shortcuts. Return belongs to both, so a
// key press has to go to isFullScreenKey first, or Alt+Enter would also press Start.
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

bool isFullScreenKey(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN) return false;
  SDLKey sym = key.keysym.sym;
  bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  // KMOD_ALT holds the bits of both Alt keys, so either one will do.
  return sym == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT) != 0);
}

/* What the GP2X's SDL port has and the desktop's SDL 1.2 lacks, for the
 * test build of cmake/toolchains/gp2x.toolchain.cmake under qemu: queryTvOutput, answering as
 * the port does on the LCD, and joystick 0, the built-in pad, which is always
 * there on the GP2X (a machine without pads has no joystick at all). Linked
 * into the program, these take the place of the shared SDL's joystick calls;
 * the pad stays idle, so no button is ever pressed. */
#include <SDL.h>

static int padOpened;
/* Only its address matters: the game hands it back and never looks inside. */
static char builtInPad;

int queryTvOutput(SDL_Rect* size) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return -1;
  size->w = 320;
  size->h = 240;
  return 0;
}

SDL_Joystick* SDL_JoystickOpen(int index) {
  if (index != 0) return NULL;
  padOpened = 1;
  return (SDL_Joystick*)&builtInPad;
}

int SDL_JoystickOpened(int index) { return index == 0 && padOpened; }

void SDL_JoystickClose(SDL_Joystick* joystick) {
  if (joystick == (SDL_Joystick*)&builtInPad) padOpened = 0;
}

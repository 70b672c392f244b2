// Frame presentation: gameBuffer onto the black display buffer, then to the screen.
#include "app/display.h"

#include "platform/platform.h"

SDL_Surface* screen = NULL;
SDL_Surface* gameBuffer = NULL;
SDL_Surface* displayBuffer = NULL;

unsigned char tvOutput = 0;
int viewX = 0;
int viewY = 0;

void presentFrame() {
  SDL_FillRect(displayBuffer, NULL, SDL_MapRGB(displayBuffer->format, 0, 0, 0));
  SDL_Rect view = {static_cast<Sint16>(viewX), static_cast<Sint16>(viewY),
                   static_cast<Uint16>(gameBuffer->w), static_cast<Uint16>(gameBuffer->h)};
  SDL_BlitSurface(gameBuffer, NULL, displayBuffer, &view);
  SDL_Rect origin = {0, 0, 0, 0};
  SDL_BlitSurface(displayBuffer, NULL, screen, &origin);
  // The desktop's program sends this flip through its display step first,
  // which leaves out a picture the window already shows (desktop_frame.cpp).
  SDL_Flip(screen);
  waitForNextFrame();
}

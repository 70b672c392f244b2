// The game's entry: start-up, the state loop that runs one screen after
// another, and shutdown.
#ifndef APP_APP_H
#define APP_APP_H

#include <SDL_ttf.h>

#include "platform/platform.h"

extern Pad* joystick;
extern TTF_Font* font;
// Cleared when the audio device fails to open; the game then runs silently.
extern unsigned char audioOpen;

// Runs the whole game from start-up to shutdown. Always returns 0, the exit
// status of every path.
int runGame();

#endif

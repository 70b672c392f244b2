// The display and the two off-screen surfaces every frame passes through.
#ifndef APP_DISPLAY_H
#define APP_DISPLAY_H

#include <SDL.h>

extern SDL_Surface* screen;
// 320 × 240: every screen draws here and only here.
extern SDL_Surface* gameBuffer;
// The display's size: 320 × 240 on the LCD, 360 × 288 on the TV output.
extern SDL_Surface* displayBuffer;

extern unsigned char tvOutput;
// Where the top-left corner of gameBuffer sits on the display.
extern int viewX;
extern int viewY;

const int gameWidth = 320;
const int gameHeight = 240;
const int tvWidth = 360;
const int tvHeight = 288;

// Puts gameBuffer on the display at (viewX, viewY) inside a black frame.
void presentFrame();

#endif

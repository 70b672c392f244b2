// Text drawing on FreeType for the builds without SDL_ttf: the font calls the
// game makes, drawing what SDL_ttf's blended rendering draws, pixel for pixel.
#ifndef DRAWING_TEXT_H
#define DRAWING_TEXT_H

#include <SDL.h>

#include "drawing/names.h"

#ifndef TTF_STYLE_NORMAL
#define TTF_STYLE_NORMAL 0x00
#endif
// Failures are told through SDL's error message, as SDL_ttf does.
#ifndef TTF_GetError
#define TTF_GetError SDL_GetError
#endif

DRAWING_NAMES_BEGIN

struct TTF_Font;

int TTF_Init();
void TTF_Quit();
// How many TTF_Init calls are not yet matched by TTF_Quit.
int TTF_WasInit();
TTF_Font* TTF_OpenFont(const char* file, int points);
void TTF_CloseFont(TTF_Font* font);
// Only the normal style is drawn; the call stays for the game's start-up.
void TTF_SetFontStyle(TTF_Font* font, int style);
int TTF_FontLineSkip(const TTF_Font* font);
// Latin-1 text in the colour, antialiased, on a new 32-bit surface whose alpha
// is the glyphs' coverage; null for text without width.
SDL_Surface* TTF_RenderText_Blended(TTF_Font* font, const char* text, SDL_Color colour);
// The size TTF_RenderText_Blended gives the text; 0 when measured, -1 on failure.
int TTF_SizeText(TTF_Font* font, const char* text, int* width, int* height);
// The same for text of 16-bit characters: only Latin-1's are drawn.
SDL_Surface* TTF_RenderUNICODE_Blended(TTF_Font* font, const Uint16* text, SDL_Color colour);

DRAWING_NAMES_END

#endif

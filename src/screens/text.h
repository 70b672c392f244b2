// Multi-line text in the game's font, for the title menu and the win screen.
#ifndef SCREENS_TEXT_H
#define SCREENS_TEXT_H

#include <SDL.h>
#include <SDL_ttf.h>

extern const SDL_Color textColor;
extern const SDL_Color highlightColor;

const int maxTextLines = 100;
const int maxLineLength = 255;

// A text split at newlines: at most maxTextLines lines of at most maxLineLength
// characters, each ended by a zero byte.
struct TextLines {
  char rows[maxTextLines][maxLineLength + 1];
  int count;
};

// Splits the first `length` bytes of text (none when length <= 0). A newline
// ends a line; so does the byte after 255 characters, which is dropped; a
// zero byte is kept like any other. The split stops at the 100th line end.
void splitText(const char* text, int length, TextLines& lines);

// Draws each line of text with its top-left corner at x, y + i × (line skip +
// lineGap). Empty and unrenderable lines are skipped but keep their places.
void drawText(SDL_Surface* target, TTF_Font* font, const char* text, int length, int x, int y,
              int lineGap, SDL_Color colour);

#endif

// Text drawing: split into a fixed line store on the stack, then each line
// rendered and blended onto the target on its own.
#include "screens/text.h"

// Each drawText call splits into its own TextLines of about 25 KB on the stack and frees every
// rendered surface, so no text outlives the call.
const SDL_Color textColor = {255, 255, 255, 255};
const SDL_Color highlightColor = {100, 100, 255, 255};

void splitText(const char* text, int length, TextLines& lines) {
  int line = 0;
  int used = 0;
  for (int i = 0; i < length; ++i) {
    char byte = text[i];
    // At used == 255 only the terminator's slot is left, so a newline arriving there ends the line
    // once, without adding an empty one.
    if (byte == '\n' || used == maxLineLength) {
      lines.rows[line][used] = '\0';
      used = 0;
      if (++line == maxTextLines) {
        // Returning here keeps the terminator write after the loop from landing in rows[100], past
        // the array.
        lines.count = maxTextLines;
        return;
      }
      continue;
    }
    lines.rows[line][used++] = byte;
  }
  // Runs even for empty input, which therefore gives one empty line and a count of 1.
  lines.rows[line][used] = '\0';
  lines.count = line + 1;
}

void drawText(SDL_Surface* target, TTF_Font* font, const char* text, int length, int x, int y,
              int lineGap, SDL_Color colour) {
  TextLines lines;
  splitText(text, length, lines);
  const int lineStep = TTF_FontLineSkip(font) + lineGap;
  for (int i = 0; i < lines.count; ++i) {
    if (lines.rows[i][0] == '\0') continue;
    SDL_Surface* rendered = TTF_RenderText_Blended(font, lines.rows[i], colour);
    if (!rendered) continue;
    // Built anew for each line, because SDL_BlitSurface writes the clipped rectangle back into it.
    SDL_Rect place = {static_cast<Sint16>(x), static_cast<Sint16>(y + i * lineStep),
                      static_cast<Uint16>(rendered->w), static_cast<Uint16>(rendered->h)};
    SDL_BlitSurface(rendered, NULL, target, &place);
    SDL_FreeSurface(rendered);
  }
}

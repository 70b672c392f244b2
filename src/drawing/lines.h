// Lines and filled boxes for the builds without SDL_gfx. In opaque colours,
// the only ones the game draws, they set the pixels SDL_gfx's lineRGBA and
// boxRGBA set (corners included, clipped). Translucent colours are blended
// pixel by pixel, which SDL_gfx does otherwise (its diagonal lines, and the
// alpha channel of 32-bit surfaces): those pixels may differ from its own.
#ifndef DRAWING_LINES_H
#define DRAWING_LINES_H

#include <SDL.h>

#include "drawing/names.h"

DRAWING_NAMES_BEGIN

// Both return 0 when drawn or wholly clipped away, -1 on a failed surface lock.
int lineRGBA(SDL_Surface* target, Sint16 x0, Sint16 y0, Sint16 x1, Sint16 y1, Uint8 r, Uint8 g,
             Uint8 b, Uint8 a);
int boxRGBA(SDL_Surface* target, Sint16 x0, Sint16 y0, Sint16 x1, Sint16 y1, Uint8 r, Uint8 g,
            Uint8 b, Uint8 a);

DRAWING_NAMES_END

#endif

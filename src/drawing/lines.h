// Lines and filled boxes for the builds without SDL_gfx, drawing the pixels
// SDL_gfx's lineRGBA and boxRGBA draw (corners included, clipped).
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

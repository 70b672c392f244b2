// Lines and filled boxes drawn as SDL_gfx draws opaque ones: the line clipped
// to the surface's clip rectangle first (Cohen-Sutherland, with SDL_gfx's float
// slope and truncation), then straight runs or Bresenham steps.
#include "drawing/lines.h"

#include <algorithm>
#include <utility>

// Draws straight lines and filled rectangles straight into a surface's pixels. Both entry points
// first cut the shape to the clip rectangle, since the pixel writer below them checks no bounds,
// then build a pen holding the mapped colour and draw while the surface is locked. Flat and
// upright lines share the box fill, and slanted ones are stepped. A shape with nothing inside the
// clip returns 0 before any lock is taken.
DRAWING_NAMES_BEGIN

namespace {

enum ClipEdge { leftEdge = 1, rightEdge = 2, bottomEdge = 4, topEdge = 8 };

struct ClipBox {
  int left, top, right, bottom;
};

// The far edges are inclusive, hence the - 1: a clip 320 wide at x = 0 gives right = 319. A clip
// of zero width gives right = left - 1, a box that no point is inside.
ClipBox clipBoxOf(const SDL_Surface* target) {
  const SDL_Rect& clip = target->clip_rect;
  return {clip.x, clip.y, clip.x + clip.w - 1, clip.y + clip.h - 1};
}

// Bits combine at corners: with left and top at 0, (-5, -5) gives 1 | 8 = 9. 0 means the point is
// inside.
int edgesOutside(int x, int y, const ClipBox& box) {
  int code = 0;
  if (x < box.left)
    code |= leftEdge;
  else if (x > box.right)
    code |= rightEdge;
  if (y < box.top)
    code |= topEdge;
  else if (y > box.bottom)
    code |= bottomEdge;
  return code;
}

// Moves the outside end onto the clip edge it crosses. The float slope and the
// casts to Sint16 are SDL_gfx's, so that clipped ends land on its pixels.
void moveOntoEdge(int code, Sint16& x0, Sint16& y0, Sint16 x1, Sint16 y1, const ClipBox& box) {
  // The 1.0 only keeps the division defined: an upright line outside left or right has been
  // rejected by then, and the other two branches test x1 != x0 themselves.
  const float slope = x1 != x0 ? static_cast<float>(y1 - y0) / static_cast<float>(x1 - x0) : 1.0f;
  if (code & leftEdge) {
    // y0 must be worked out before x0 is overwritten. With left = 0, the line (-10, 0) to (10, 10)
    // has slope 0.5, so y0 becomes 0 + 10 * 0.5 = 5.
    y0 = static_cast<Sint16>(y0 + static_cast<Sint16>((box.left - x0) * slope));
    x0 = static_cast<Sint16>(box.left);
  } else if (code & rightEdge) {
    y0 = static_cast<Sint16>(y0 + static_cast<Sint16>((box.right - x0) * slope));
    x0 = static_cast<Sint16>(box.right);
  } else if (code & bottomEdge) {
    if (x1 != x0) x0 = static_cast<Sint16>(x0 + static_cast<Sint16>((box.bottom - y0) / slope));
    y0 = static_cast<Sint16>(box.bottom);
  } else if (code & topEdge) {
    if (x1 != x0) x0 = static_cast<Sint16>(x0 + static_cast<Sint16>((box.top - y0) / slope));
    y0 = static_cast<Sint16>(box.top);
  }
}

// Cuts the ends in place, one edge per pass, until both are inside (true) or both lie beyond the
// same edge (false). The ends may come back swapped.
bool clipLine(const SDL_Surface* target, Sint16& x0, Sint16& y0, Sint16& x1, Sint16& y1) {
  const ClipBox box = clipBoxOf(target);
  for (;;) {
    int code0 = edgesOutside(x0, y0, box);
    int code1 = edgesOutside(x1, y1, box);
    if (!(code0 | code1)) return true;
    if (code0 & code1) return false;
    if (!code0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      std::swap(code0, code1);
    }
    moveOntoEdge(code0, x0, y0, x1, y1, box);
  }
}

// One channel of a pixel moved towards the colour by alpha/256, as SDL_gfx blends
// the pixels of its straight runs and boxes.
Uint32 blendChannel(Uint32 old, Uint32 colour, Uint32 mask, int shift, Uint8 alpha) {
  // The subtraction wraps when the channel must fall, and the final mask drops the surplus high
  // bits. With shift 0 and mask 0xFF, 200 towards 100 at alpha 128 gives -100 * 128 / 256 = -50,
  // so 150.
  const Sint32 difference = static_cast<Sint32>(((colour & mask) - (old & mask)) >> shift);
  return ((old & mask) + ((static_cast<Uint32>(difference * alpha) >> 8) << shift)) & mask;
}

Uint32 blendPixel(const SDL_PixelFormat* format, Uint32 old, Uint32 colour, Uint8 alpha) {
  Uint32 blended = blendChannel(old, colour, format->Rmask, format->Rshift, alpha) |
                   blendChannel(old, colour, format->Gmask, format->Gshift, alpha) |
                   blendChannel(old, colour, format->Bmask, format->Bshift, alpha);
  if (format->Amask) blended |= blendChannel(old, colour, format->Amask, format->Ashift, alpha);
  return blended;
}

Uint32 readPixel(const Uint8* place, int bytes) {
  switch (bytes) {
    case 1: return *place;
    case 2: return *reinterpret_cast<const Uint16*>(place);
    case 3: return place[0] | place[1] << 8 | place[2] << 16;
    default: return *reinterpret_cast<const Uint32*>(place);
  }
}

void writePixel(Uint8* place, int bytes, Uint32 value) {
  switch (bytes) {
    case 1: *place = static_cast<Uint8>(value); break;
    case 2: *reinterpret_cast<Uint16*>(place) = static_cast<Uint16>(value); break;
    case 3:
      place[0] = static_cast<Uint8>(value);
      place[1] = static_cast<Uint8>(value >> 8);
      place[2] = static_cast<Uint8>(value >> 16);
      break;
    default: *reinterpret_cast<Uint32*>(place) = value;
  }
}

struct Pen {
  SDL_Surface* target;
  Uint32 colour;
  Uint8 alpha;
};

// The place must lie inside the surface and the surface must be locked. Rows are pitch bytes
// apart, which can be more than the width's bytes.
void plot(const Pen& pen, int x, int y) {
  const SDL_PixelFormat* format = pen.target->format;
  Uint8* place =
      static_cast<Uint8*>(pen.target->pixels) + y * pen.target->pitch + x * format->BytesPerPixel;
  Uint32 value = pen.colour;
  // Opaque colours skip the blend, which divides by 256 and would stop short: 0 towards 255 at
  // alpha 255 gives 254.
  if (pen.alpha != 255)
    value = blendPixel(format, readPixel(place, format->BytesPerPixel), value, pen.alpha);
  writePixel(place, format->BytesPerPixel, value);
}

// Bresenham from (x0, y0) to (x1, y1), both ends included, stepping along the
// longer axis and taking the shorter step once the error reaches the length.
void drawSteps(const Pen& pen, int x0, int y0, int x1, int y1) {
  const int stepX = x1 >= x0 ? 1 : -1, stepY = y1 >= y0 ? 1 : -1;
  // Both lengths count pixels, ends included. From (0, 0) to (4, 1) they are 5 and 2: the error
  // reaches 6 after the third pixel, so the row changes there and (3, 1) and (4, 1) follow.
  int along = (x1 - x0) * stepX + 1, across = (y1 - y0) * stepY + 1;
  const bool alongX = along >= across;
  if (!alongX) std::swap(along, across);
  int x = x0, y = y0, error = 0;
  for (int i = 0; i < along; ++i) {
    plot(pen, x, y);
    error += across;
    const bool sideStep = error >= along;
    if (sideStep) error -= along;
    if (alongX) {
      x += stepX;
      if (sideStep) y += stepY;
    } else {
      y += stepY;
      if (sideStep) x += stepX;
    }
  }
}

void fillClipped(const Pen& pen, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) plot(pen, x, y);
}

// Runs draw between lock and unlock; a failed lock returns -1 with nothing drawn.
template <typename Draw>
int withLockedSurface(SDL_Surface* target, Draw draw) {
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) < 0) return -1;
  draw();
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return 0;
}

Pen penFor(SDL_Surface* target, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  return {target, SDL_MapRGBA(target->format, r, g, b, a), a};
}

}  // namespace

int lineRGBA(SDL_Surface* target, Sint16 x0, Sint16 y0, Sint16 x1, Sint16 y1, Uint8 r, Uint8 g,
             Uint8 b, Uint8 a) {
  // With an empty clip no end could ever count as inside, so clipLine must not be entered.
  if (target->clip_rect.w == 0 || target->clip_rect.h == 0) return 0;
  if (!clipLine(target, x0, y0, x1, y1)) return 0;
  const Pen pen = penFor(target, r, g, b, a);
  return withLockedSurface(target, [&] {
    // Tested after clipping, so a slanted line cut down to one row, column or pixel is filled as a
    // run. The fill needs ordered corners, hence the min and max.
    if (x0 == x1 || y0 == y1)
      fillClipped(pen, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    else
      drawSteps(pen, x0, y0, x1, y1);
  });
}

int boxRGBA(SDL_Surface* target, Sint16 x0, Sint16 y0, Sint16 x1, Sint16 y1, Uint8 r, Uint8 g,
            Uint8 b, Uint8 a) {
  const ClipBox box = clipBoxOf(target);
  // The corners may come in any order. On a 320-wide clip at 0, x values 330 and 300 give left =
  // 300 and right = 319.
  const int left = std::max<int>(std::min(x0, x1), box.left);
  const int right = std::min<int>(std::max(x0, x1), box.right);
  const int top = std::max<int>(std::min(y0, y1), box.top);
  const int bottom = std::min<int>(std::max(y0, y1), box.bottom);
  if (target->clip_rect.w == 0 || target->clip_rect.h == 0 || left > right || top > bottom)
    return 0;
  const Pen pen = penFor(target, r, g, b, a);
  return withLockedSurface(target, [&] { fillClipped(pen, left, top, right, bottom); });
}

DRAWING_NAMES_END

// The browser's frame: the presented picture goes onto the page's canvas when
// it differs from the one the canvas shows, and the game waits for the
// browser's next animation frame, which hands control back to the page so
// that it can show the picture and take input.
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/web/web.h"

// JavaScript bodies, which the C++ formatter would break.
// clang-format off
// The canvas takes the picture as RGBA bytes.
EM_JS(void, showOnCanvas, (const Uint8* rgba, int width, int height), {
  Module.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// Whether the page wants the picture again, whatever it holds: see web_pre.js.
EM_JS(int, pictureWantedAgain, (), { return Module.pictureWantedAgain(); });

// Only for the benchmark's measure of what the canvas costs: the same page
// with the canvas step left out, which its harness asks for before the page loads.
EM_JS(int, canvasLeftOut, (), { return self.benchLeavesOutCanvas === true; });

// Asyncify unwinds the game's stack here and rewinds it when the frame comes.
// Only direct calls lead here (main, the state loop, a screen's loop,
// presentFrame), which is why the build may leave indirect calls
// uninstrumented: SDL's function pointers are never on the stack at this wait.
EM_ASYNC_JS(void, waitForAnimationFrame, (), {
  Module.framesDrawn = (Module.framesDrawn || 0) + 1;
  await new Promise(resolve => requestAnimationFrame(resolve));
});
// clang-format on

namespace {

std::vector<Uint8> canvasBytes;
// The screen as last put on the canvas; empty until the first picture.
std::vector<Uint8> lastShown;

// Eight bytes in one load, where they lie.
Uint64 eightBytes(const Uint8* at) {
  Uint64 bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

// Compared 32 bytes a step: Emscripten's memcmp goes byte by byte, some
// 150,000 steps a frame.
bool sameBytes(const Uint8* a, const Uint8* b, std::size_t size) {
  std::size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    const Uint64 differ = (eightBytes(a + at) ^ eightBytes(b + at)) |
                          (eightBytes(a + at + 8) ^ eightBytes(b + at + 8)) |
                          (eightBytes(a + at + 16) ^ eightBytes(b + at + 16)) |
                          (eightBytes(a + at + 24) ^ eightBytes(b + at + 24));
    if (differ) return false;
  }
  return std::memcmp(a + at, b + at, size - at) == 0;
}

// Whether the screen differs from the picture last put on the canvas; from
// now on it counts as shown.
bool screenChanged(const SDL_Surface* shown) {
  const Uint8* pixels = static_cast<const Uint8*>(shown->pixels);
  const std::size_t size = static_cast<std::size_t>(shown->pitch) * shown->h;
  if (lastShown.size() == size && sameBytes(pixels, lastShown.data(), size)) return false;
  lastShown.assign(pixels, pixels + size);
  return true;
}

// Each colour's bits moved to the top of its byte, the low bits left clear:
// classic SDL 1.2 widens the 16-bit screen so for a desktop's 24-bit display
// (its x86 blitters do), and the page must show the desktop's very colours.
Uint8 widen(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss) {
  return static_cast<Uint8>(((pixel & mask) >> shift) << loss);
}

void widenToRgba(const SDL_Surface* shown) {
  const SDL_PixelFormat* format = shown->format;
  canvasBytes.resize(static_cast<size_t>(shown->w) * shown->h * 4);
  Uint8* out = canvasBytes.data();
  for (int y = 0; y < shown->h; ++y) {
    const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(shown->pixels) +
                                                        y * shown->pitch);
    for (int x = 0; x < shown->w; ++x) {
      *out++ = widen(row[x], format->Rmask, format->Rshift, format->Rloss);
      *out++ = widen(row[x], format->Gmask, format->Gshift, format->Gloss);
      *out++ = widen(row[x], format->Bmask, format->Bshift, format->Bloss);
      *out++ = SDL_ALPHA_OPAQUE;
    }
  }
}

// The game's screen is always 16 bits a pixel, in memory SDL's dummy driver
// keeps without locking. Most frames show the picture of the frame before
// (the menu standing, a player standing in the maze): comparing the screen
// costs far less than widening it and putting it on the canvas.
void showScreen() {
  SDL_Surface* shown = SDL_GetVideoSurface();
  if (!shown || shown->format->BytesPerPixel != 2) return;
  if (pictureWantedAgain()) lastShown.clear();
  if (!screenChanged(shown)) return;
  widenToRgba(shown);
  showOnCanvas(canvasBytes.data(), shown->w, shown->h);
}

}  // namespace

// The page is ready before the game starts, and shows whatever comes.
void platformStartUp() {}

void platformStartUpDone() {}

// The browser paces the frames: one per refresh of the display, none while the
// page is hidden.
void waitForNextFrame() {
  if (!canvasLeftOut()) showScreen();
  waitForAnimationFrame();
  queueBrowserInput();
}

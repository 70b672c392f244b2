// The browser's frame: the presented picture goes onto the page's canvas, and
// the game waits for the browser's next animation frame, which hands control
// back to the page so that it can show the picture and take input.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web.h"

// The canvas takes the picture as RGBA bytes.
EM_JS(void, showOnCanvas, (const Uint8* rgba, int width, int height), {
  Module.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// Asyncify unwinds the game's stack here and rewinds it when the frame comes.
// Only direct calls lead here (main, the state loop, a screen's loop,
// presentFrame), which is why the build may leave indirect calls
// uninstrumented: SDL's function pointers are never on the stack at this wait.
EM_ASYNC_JS(void, waitForAnimationFrame, (), {
  await new Promise(resolve => requestAnimationFrame(resolve));
});

namespace {

// Memory order R, G, B, A on the little-endian wasm.
constexpr Uint32 redMask = 0x000000FF;
constexpr Uint32 greenMask = 0x0000FF00;
constexpr Uint32 blueMask = 0x00FF0000;
constexpr Uint32 alphaMask = 0xFF000000;

SDL_Surface* canvasPicture = nullptr;

// SDL's own blit widens the RGB565 screen, as classic SDL 1.2 widens it for a
// desktop's 24-bit display, so the page shows the desktop's very colours.
SDL_Surface* widened(SDL_Surface* shown) {
  if (canvasPicture && (canvasPicture->w != shown->w || canvasPicture->h != shown->h)) {
    SDL_FreeSurface(canvasPicture);
    canvasPicture = nullptr;
  }
  if (!canvasPicture) {
    canvasPicture = SDL_CreateRGBSurface(SDL_SWSURFACE, shown->w, shown->h, 32, redMask,
                                         greenMask, blueMask, alphaMask);
    if (!canvasPicture) return nullptr;
  }
  SDL_BlitSurface(shown, nullptr, canvasPicture, nullptr);
  return canvasPicture;
}

void showScreen() {
  SDL_Surface* shown = SDL_GetVideoSurface();
  SDL_Surface* picture = shown ? widened(shown) : nullptr;
  if (!picture) return;
  showOnCanvas(static_cast<const Uint8*>(picture->pixels), picture->w, picture->h);
}

}  // namespace

// The browser paces the frames: one per refresh of the display, none while the
// page is hidden.
void waitForNextFrame() {
  showScreen();
  waitForAnimationFrame();
  queueBrowserInput();
}

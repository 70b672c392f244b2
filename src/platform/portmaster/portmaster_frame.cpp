// The port's frame: the game draws into SDL 1.2's dummy driver, and each frame
// goes onto the device's screen through its SDL2, as one texture at the
// largest whole-number scale, centred on black, from the first frame on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/portmaster/portmaster.h"

namespace {

// The device's choice of SDL2's video driver (KMS/DRM, say), if it made one.
std::string deviceVideoDriver;
bool deviceChoseVideoDriver = false;

// Chosen before the game starts SDL 1.2, which is built with these alone and
// picks them only when asked to by name. SDL2 reads the same names.
void chooseDummyDrivers() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  deviceChoseVideoDriver = chosen != nullptr;
  if (chosen) deviceVideoDriver = chosen;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The device's controllers come through SDL2, in SDL2's controller numbering.
  useGamepadLayout(GamepadLayout::controller);
}

void giveBackVideoDriver() {
  if (deviceChoseVideoDriver) {
    setenv("SDL_VIDEODRIVER", deviceVideoDriver.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
}

struct Screen {
  sdl2::Window* window;
  sdl2::Renderer* renderer;
  sdl2::Texture* texture;
  int textureWidth, textureHeight;
  int outputWidth, outputHeight;
  double periodMs;
  bool failed;
};
Screen screen = {};

// When the picture cannot be shown the game is left as it would be by a
// window's close: through its own menus, to its normal shutdown.
void giveUp() {
  screen.failed = true;
  SDL_Event quit;
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

bool openScreen(const sdl2::Library& sdl2) {
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  // A window over the whole screen: the device's only one.
  screen.window =
      sdl2.CreateWindow(title ? title : "", sdl2::windowPositionUndefined,
                        sdl2::windowPositionUndefined, 0, 0, sdl2::windowFullScreenDesktop);
  if (screen.window) screen.renderer = sdl2.CreateRenderer(screen.window, -1, 0);
  if (!screen.renderer) {
    std::fprintf(stderr, "The device's SDL2 opened no screen: %s\n", sdl2.GetError());
    return false;
  }
  sdl2.ShowCursor(0);
  sdl2::DisplayMode mode = {};
  const int refreshHz = sdl2.GetCurrentDisplayMode(0, &mode) == 0 ? mode.refreshRate : 0;
  screen.periodMs = framePeriodMs(refreshHz);
  return true;
}

// The texture follows the game's screen, which is 16 bits a pixel, 5-6-5.
bool fitTexture(const sdl2::Library& sdl2, const SDL_Surface* shown) {
  if (screen.texture && screen.textureWidth == shown->w && screen.textureHeight == shown->h) {
    return true;
  }
  if (screen.texture) sdl2.DestroyTexture(screen.texture);
  screen.texture = sdl2.CreateTexture(screen.renderer, sdl2::pixelFormatRgb565,
                                      sdl2::textureStreaming, shown->w, shown->h);
  screen.textureWidth = shown->w;
  screen.textureHeight = shown->h;
  if (!screen.texture)
    std::fprintf(stderr, "No picture from the device's SDL2: %s\n", sdl2.GetError());
  return screen.texture != nullptr;
}

// A screen that changed its size (a rotated or re-plugged display) needs the
// picture again at its new place.
void noteOutputSize(int width, int height) {
  if (width != screen.outputWidth || height != screen.outputHeight) showPictureAgain();
  screen.outputWidth = width;
  screen.outputHeight = height;
}

// A picture the same as the one on the screen is not uploaded and scaled again.
bool show(const sdl2::Library& sdl2) {
  SDL_Surface* shown = SDL_GetVideoSurface();
  if (!shown || shown->format->BytesPerPixel != 2) return true;
  if (!fitTexture(sdl2, shown)) return false;
  int width = 0, height = 0;
  sdl2.GetRendererOutputSize(screen.renderer, &width, &height);
  noteOutputSize(width, height);
  if (!pictureNeedsShowing(shown)) return true;
  sdl2.UpdateTexture(screen.texture, nullptr, shown->pixels, shown->pitch);
  const sdl2::Rect place = placePicture(shown->w, shown->h, width, height);
  sdl2.SetRenderDrawColor(screen.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  sdl2.RenderClear(screen.renderer);
  sdl2.RenderCopy(screen.renderer, screen.texture, nullptr, &place);
  sdl2.RenderPresent(screen.renderer);
  return true;
}

}  // namespace

void platformStartUp() { chooseDummyDrivers(); }

// SDL 1.2 has its drivers once start-up is over: SDL2, opened with the first
// frame, gets the device's back.
void platformStartUpDone() { giveBackVideoDriver(); }

sdl2::Rect placePicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight) {
  int scale = 1;
  while ((scale + 1) * pictureWidth <= screenWidth && (scale + 1) * pictureHeight <= screenHeight) {
    ++scale;
  }
  const int width = scale * pictureWidth, height = scale * pictureHeight;
  return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

void waitForNextFrame() {
  if (screen.failed) return;
  const sdl2::Library* sdl2 = sdl2::library();
  if (!sdl2 || (!screen.renderer && !openScreen(*sdl2)) || !show(*sdl2)) {
    giveUp();
    return;
  }
  paceFrame(screen.periodMs);
  queueDeviceInput(*sdl2);
}

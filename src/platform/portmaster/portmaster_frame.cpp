// The port's frame: the game draws into SDL 1.2's dummy driver, and each frame
// goes onto the device's screen through its SDL2, as one texture at the
// largest whole-number scale, centred on black, from the first frame on; on a
// desktop, into a window as the desktop build opens, F11 for full screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The settings the desktop build reads too.
const char fullScreenSetting[] = "QUORBELLINAX_FULL_SCREEN";
const char scaleSetting[] = "QUORBELLINAX_SCALE";

bool windowAsked() {
  const char* fullScreen = std::getenv(fullScreenSetting);
  return fullScreen != nullptr && std::strcmp(fullScreen, "0") == 0;
}

struct Screen {
  sdl2::Window* window;
  bool onDesktop;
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
  const SDL_Surface* shown = SDL_GetVideoSurface();
  screen.onDesktop = windowAsked() && shown != nullptr;
  screen.window = screen.onDesktop ? openDesktopWindow(sdl2, title ? title : "", shown->w, shown->h)
                                   : openFullScreenWindow(sdl2, title ? title : "");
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

// A picture made smaller than the game's would lose whole rows and columns
// (a maze's thin walls among them) unless its pixels are blended.
void blendWhenShrunk(const sdl2::Library& sdl2, const SDL_Surface* shown) {
  int width = 0, height = 0;
  sdl2.GetRendererOutputSize(screen.renderer, &width, &height);
  const sdl2::Rect place = placePicture(shown->w, shown->h, width, height);
  if (place.w < shown->w) sdl2.SetHint("SDL_RENDER_SCALE_QUALITY", "linear");
}

// The texture follows the game's screen, which is 16 bits a pixel, 5-6-5.
bool fitTexture(const sdl2::Library& sdl2, const SDL_Surface* shown) {
  if (screen.texture && screen.textureWidth == shown->w && screen.textureHeight == shown->h) {
    return true;
  }
  if (screen.texture) sdl2.DestroyTexture(screen.texture);
  blendWhenShrunk(sdl2, shown);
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
  int width = pictureWidth, height = pictureHeight;
  if (pictureWidth > screenWidth || pictureHeight > screenHeight) {
    // Smaller than the picture: as large as fits, in the picture's shape.
    const bool widthBound = screenWidth * pictureHeight <= screenHeight * pictureWidth;
    width = widthBound ? screenWidth : screenHeight * pictureWidth / pictureHeight;
    height = widthBound ? screenWidth * pictureHeight / pictureWidth : screenHeight;
  } else {
    int scale = 1;
    while ((scale + 1) * pictureWidth <= screenWidth &&
           (scale + 1) * pictureHeight <= screenHeight) {
      ++scale;
    }
    width = scale * pictureWidth;
    height = scale * pictureHeight;
  }
  return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

// The window is asked for at the display's own size: left to choose, SDL2
// leaves a full-screen window's size to a window manager, and where there is
// none (X11 bare, as on a test machine) it stays 1x1.
sdl2::Window* openFullScreenWindow(const sdl2::Library& sdl2, const char* title) {
  sdl2::DisplayMode desktop = {};
  if (sdl2.GetDesktopDisplayMode(0, &desktop) != 0) {
    std::fprintf(stderr, "The device's SDL2 gave no size of the screen: %s\n", sdl2.GetError());
    return nullptr;
  }
  sdl2::Window* window =
      sdl2.CreateWindow(title, 0, 0, desktop.w, desktop.h, sdl2::windowFullScreenDesktop);
  if (!window) return nullptr;
  int width = 0, height = 0;
  sdl2.GetWindowSize(window, &width, &height);
  if (width != desktop.w || height != desktop.h) {
    std::fprintf(stderr,
                 "The device's SDL2 gave a window of %dx%d on a screen of %dx%d: resizing it\n",
                 width, height, desktop.w, desktop.h);
    sdl2.SetWindowPosition(window, 0, 0);
    sdl2.SetWindowSize(window, desktop.w, desktop.h);
  }
  return window;
}

sdl2::Window* openDesktopWindow(const sdl2::Library& sdl2, const char* title, int pictureWidth,
                                int pictureHeight) {
  sdl2::DisplayMode desktop = {};
  if (sdl2.GetDesktopDisplayMode(0, &desktop) != 0) desktop.w = desktop.h = 0;
  const char* asked = std::getenv(scaleSetting);
  int scale = asked ? parseWindowScale(asked) : 0;
  if (scale == 0) scale = chooseWindowScale(pictureWidth, pictureHeight, desktop.w, desktop.h);
  return sdl2.CreateWindow(title, sdl2::windowPositionCentred, sdl2::windowPositionCentred,
                           scale * pictureWidth, scale * pictureHeight, 0);
}

void switchFullScreen(const sdl2::Library& sdl2, sdl2::Window* window) {
  const Uint32 fullScreen = sdl2::windowFullScreenDesktop;
  const bool full = (sdl2.GetWindowFlags(window) & fullScreen) == fullScreen;
  sdl2.SetWindowFullscreen(window, full ? 0 : fullScreen);
}

void toggleFullScreenWindow(const sdl2::Library& sdl2) {
  if (screen.onDesktop && screen.window) switchFullScreen(sdl2, screen.window);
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

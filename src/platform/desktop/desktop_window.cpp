// The game's window on the desktop: its title and icon, the whole-number scale
// that makes the picture big enough to see, and full screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/desktop.h"
#include "window_icon.h"

namespace {

const char windowTitle[] = "QUORBELLINAX";
const char scaleSetting[] = "QUORBELLINAX_SCALE";
const char fullScreenSetting[] = "QUORBELLINAX_FULL_SCREEN";

// Set from QUORBELLINAX_FULL_SCREEN=1 (a handheld's launcher sets it): the
// window goes full screen as soon as it exists, before the first frame shows.
bool fullScreenPending = false;

// sdl12-compat reports itself as SDL 1.2.50 or later.
constexpr int firstCompatPatch = 50;

void setIcon() {
  SDL_Surface* icon =
      SDL_CreateRGBSurface(SDL_SWSURFACE, iconSize, iconSize, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  if (!icon) return;
  SDL_LockSurface(icon);
  for (int row = 0; row < iconSize; ++row) {
    std::memcpy(static_cast<Uint8*>(icon->pixels) + row * icon->pitch, iconPixels + row * iconSize,
                iconSize * sizeof(Uint32));
  }
  SDL_UnlockSurface(icon);
  // Both libraries keep a copy of their own.
  SDL_WM_SetIcon(icon, nullptr);
  SDL_FreeSurface(icon);
}

int screenScale(int pictureWidth, int pictureHeight) {
  // Before the video mode is set, SDL reports the desktop's size here.
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  int screenWidth = info ? info->current_w : 0;
  int screenHeight = info ? info->current_h : 0;
  return chooseWindowScale(pictureWidth, pictureHeight, screenWidth, screenHeight);
}

int playerScale() {
  const char* text = std::getenv(scaleSetting);
  if (text == nullptr) return 0;
  int scale = parseWindowScale(text);
  if (scale == 0) {
    std::fprintf(stderr, "%s=%s is not a whole number from 1 to %d; using the screen's scale\n",
                 scaleSetting, text, maxWindowScale);
  }
  return scale;
}

void scaleWindow(int pictureWidth, int pictureHeight) {
  int scale = playerScale();
  if (!libraryScalesWindow()) {
    if (scale > 1) {
      std::fprintf(stderr, "%s: classic SDL 1.2 shows the window at 1x; sdl12-compat scales it\n",
                   scaleSetting);
    }
    return;
  }
  if (scale == 0) scale = screenScale(pictureWidth, pictureHeight);
  handOverWindowScale(scale);
}

}  // namespace

bool onSdl12Compat() {
  const SDL_version* linked = SDL_Linked_Version();
  return linked->major == 1 && linked->minor == 2 && linked->patch >= firstCompatPatch;
}

int chooseWindowScale(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight) {
  int scale = 1;
  while (scale < maxWindowScale && 5 * (scale + 1) * pictureWidth <= 4 * screenWidth &&
         5 * (scale + 1) * pictureHeight <= 4 * screenHeight) {
    ++scale;
  }
  return scale;
}

int parseWindowScale(const char* text) {
  char* end = nullptr;
  long scale = std::strtol(text, &end, 10);
  bool whole = end != text && *end == '\0' && text[0] >= '0' && text[0] <= '9';
  return whole && scale >= 1 && scale <= maxWindowScale ? static_cast<int>(scale) : 0;
}

void prepareWindow(int pictureWidth, int pictureHeight) {
  SDL_WM_SetCaption(windowTitle, windowTitle);
  setIcon();
  scaleWindow(pictureWidth, pictureHeight);
  const char* fullScreen = std::getenv(fullScreenSetting);
  fullScreenPending = fullScreen != nullptr && std::strcmp(fullScreen, "1") == 0;
}

void startFullScreenIfAsked() {
  if (!fullScreenPending || !SDL_GetVideoSurface()) return;
  fullScreenPending = false;
  toggleFullScreen();
}

void toggleFullScreen() {
  SDL_Surface* window = SDL_GetVideoSurface();
  if (!window) return;
  keepWholeNumberScale();
  SDL_WM_ToggleFullScreen(window);
  showPictureAgain();
}

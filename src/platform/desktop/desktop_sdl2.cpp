// Under sdl12-compat, SDL2 runs the window. SDL 1.2's calls cannot ask it for
// the display's refresh rate or for whole-number scaling, so these few calls
// go to SDL2 itself, found in the running process; classic SDL 1.2 has no SDL2
// underneath, and then they do nothing.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/desktop/desktop.h"

namespace {

struct Sdl2Window;
struct Sdl2Renderer;

// SDL2's SDL_DisplayMode, laid out as its stable ABI has it.
struct Sdl2DisplayMode {
  Uint32 format;
  int w;
  int h;
  int refreshRate;
  void* driverData;
};

// Only the SDL2 that sdl12-compat has loaded already; never a second copy.
void* loadedSdl2() {
  if (!onSdl12Compat()) return nullptr;
  return dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
}

template <typename Function>
Function* find(void* library, const char* name) {
  return library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
}

// The game's one window has the keyboard when a key asks for full screen.
Sdl2Window* focusedWindow(void* sdl2) {
  auto keyboardFocus = find<Sdl2Window*()>(sdl2, "SDL_GetKeyboardFocus");
  return keyboardFocus ? keyboardFocus() : nullptr;
}

}  // namespace

int displayRefreshRate() {
  void* sdl2 = loadedSdl2();
  auto currentMode = find<int(int, Sdl2DisplayMode*)>(sdl2, "SDL_GetCurrentDisplayMode");
  Sdl2DisplayMode mode = {};
  // The first display's: SDL 1.2 programs open their window there.
  int refreshRate = currentMode && currentMode(0, &mode) == 0 ? mode.refreshRate : 0;
  if (sdl2) dlclose(sdl2);
  return refreshRate;
}

bool libraryScalesWindow() { return onSdl12Compat(); }

// sdl12-compat scales the window itself when told before the video mode is
// set; a value the player gave it directly stays.
void handOverWindowScale(int scale) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", scale);
  setLibraryDefault("SDL12COMPAT_WINDOW_SCALING", text);
  // sdl12-compat reads its scale method when SDL starts, before the game asks
  // anything of the stand-in; SDL2 reads its own when the window's picture is
  // made, which is still to come.
  if (std::getenv("SDL12COMPAT_SCALE_METHOD") == nullptr) {
    setLibraryDefault("SDL12COMPAT_SCALE_METHOD", "nearest");
    setLibraryDefault("SDL_RENDER_SCALE_QUALITY", "nearest");
  }
}

void setLibraryDefault(const char* name, const char* value) { setenv(name, value, 0); }

void replaceLibrarySetting(const char* name, const char* value) { setenv(name, value, 1); }

void keepWholeNumberScale() {
  void* sdl2 = loadedSdl2();
  auto getRenderer = find<Sdl2Renderer*(Sdl2Window*)>(sdl2, "SDL_GetRenderer");
  auto setIntegerScale = find<int(Sdl2Renderer*, int)>(sdl2, "SDL_RenderSetIntegerScale");
  Sdl2Window* window = focusedWindow(sdl2);
  Sdl2Renderer* renderer = getRenderer && window ? getRenderer(window) : nullptr;
  if (renderer && setIntegerScale) setIntegerScale(renderer, 1);
  if (sdl2) dlclose(sdl2);
}

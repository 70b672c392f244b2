// Windows beneath SDL 1.2's calls: the display's refresh rate from Windows's
// own display settings, and the window scale handed to our windib driver,
// which draws the picture scaled (see packaging/windows/patches/libsdl1.2/).
// The program is aware of each display's scale (its manifest), so the sizes
// SDL reports here are the display's real pixels.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/desktop/desktop.h"

namespace {

// Read by the patched driver when the game sets its video mode.
const char driverScaleSetting[] = "SDL_WINDIB_SCALE";

}  // namespace

int displayRefreshRate() {
  DEVMODEW mode = {};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
  // 0 and 1 stand for the display's default rate, which Windows does not name.
  return mode.dmDisplayFrequency > 1 ? static_cast<int>(mode.dmDisplayFrequency) : 0;
}

bool libraryScalesWindow() { return true; }

// A value set for the driver directly stays, as on sdl12-compat.
void handOverWindowScale(int scale) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", scale);
  setLibraryDefault(driverScaleSetting, text);
}

// The patched driver always fills the screen at a whole-number scale.
void keepWholeNumberScale() {}

void setLibraryDefault(const char* name, const char* value) {
  if (std::getenv(name) == nullptr) _putenv_s(name, value);
}

void replaceLibrarySetting(const char* name, const char* value) { _putenv_s(name, value); }

// The platform the game runs on inside the front end: the pad from the
// RetroPad's changes, the clock from the frames, the TV output from the core
// option, and each frame's end handed back to the front end.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/libretro/core.h"
#include "platform/platform.h"

#ifndef _WIN32
#include <csignal>
#endif

struct Pad {};

namespace core {

Frame frame;

namespace {

// PadState's bits: the pad's button numbers run from 0 to 15.
constexpr Uint8 padButtonCount = 16;

Pad thePad;
bool padOpened = false;
PadState held = 0;
std::deque<SDL_Event> events;
// A drain has begun: pollEvent has handed out events since it last said 0.
bool draining = false;
std::uint64_t clockUsec = 0;

void queueButtonEvent(Uint8 button, bool pressed) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.jbutton.type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  event.jbutton.which = 0;
  event.jbutton.button = button;
  event.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  events.push_back(event);
}

// The front end's own settings of SDL's drivers, given back once SDL 1.2 has
// chosen its own.
struct DriverSetting {
  const char* name;
  bool wasSet;
  std::string value;
};
DriverSetting driverSettings[] = {{"SDL_VIDEODRIVER", false, ""}, {"SDL_AUDIODRIVER", false, ""}};
bool driversChosen = false;

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

void clearEnvironment(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

#ifndef _WIN32
struct sigaction frontEndPipeAction;
#endif

// SDL 1.2's dummy drivers offer themselves only when these settings name
// them, even to SDL_VideoInit and SDL_AudioInit called with their names; and
// the game starts SDL itself. So they are set for SDL's start and given back
// to the front end, which shares the process, as soon as SDL has its drivers.
void chooseDummyDrivers() {
  for (DriverSetting& setting : driverSettings) {
    const char* value = std::getenv(setting.name);
    setting.wasSet = value != nullptr;
    setting.value = value ? value : "";
    setEnvironment(setting.name, "dummy");
  }
  driversChosen = true;
}

// The game ignores SIGPIPE for its own process; in the front end's process the
// front end's own choice stands.
void giveBackPipeAction() {
#ifndef _WIN32
  sigaction(SIGPIPE, &frontEndPipeAction, nullptr);
#endif
}

}  // namespace

void resetPad() {
  held = 0;
  events.clear();
  draining = false;
}

void queuePadChanges(PadState now) {
  for (Uint8 button = 0; button < padButtonCount; ++button) {
    const PadState bit = static_cast<PadState>(1u << button);
    if ((held ^ now) & bit) queueButtonEvent(button, (now & bit) != 0);
  }
  held = now;
}

void resetClock() { clockUsec = 0; }
void advanceClock(std::uint64_t usec) { clockUsec += usec; }

void giveBackDrivers() {
  if (!driversChosen) return;
  for (const DriverSetting& setting : driverSettings) {
    if (setting.wasSet) {
      setEnvironment(setting.name, setting.value.c_str());
    } else {
      clearEnvironment(setting.name);
    }
  }
  driversChosen = false;
}

void noteFrontEndPipeAction() {
#ifndef _WIN32
  sigaction(SIGPIPE, nullptr, &frontEndPipeAction);
#endif
}

}  // namespace core

Pad* padOpen() {
  core::padOpened = true;
  return &core::thePad;
}

void padEnableEvents() {}

bool padIsOpen() { return core::padOpened; }

void padClose(Pad*) { core::padOpened = false; }

// While the front end closes the game, every drain brings Select pressed and
// released, as a window's close does on the desktop: each screen then leaves
// through its own Select handling, to the normal shutdown.
int pollEvent(SDL_Event* event) {
  if (!core::draining && core::gameEnding()) {
    core::queueButtonEvent(buttonSelect, true);
    core::queueButtonEvent(buttonSelect, false);
  }
  core::draining = true;
  if (core::events.empty()) {
    core::draining = false;
    return 0;
  }
  *event = core::events.front();
  core::events.pop_front();
  return 1;
}

Uint32 getTicks() { return static_cast<Uint32>(core::clockUsec / 1000); }

void platformStartUp() {
  core::giveBackPipeAction();
  core::chooseDummyDrivers();
}

void platformOpeningDisplay(int, int) {}

void platformStartUpDone() {
  core::giveBackDrivers();
  core::yieldToFrontEnd();
}

void waitForNextFrame() {
  const SDL_Surface* display = SDL_GetVideoSurface();
  core::frame = {display->pixels, display->w, display->h, display->pitch};
  core::yieldToFrontEnd();
}

extern "C" int queryTvOutput(SDL_Rect* size) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return -1;
  size->w = core::host.tvOutput ? 360 : 320;
  size->h = core::host.tvOutput ? 288 : 240;
  return core::host.tvOutput ? 1 : 0;
}

// The desktop stand-in for the GP2X's SDL port: the keyboard and any
// gamepad play joystick 0, and the environment variable GP2X_TVOUT=1 plays the
// TV output.
#include "platform/desktop/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

struct Pad {};

namespace {

constexpr int padButtonCount = 16;

Pad desktopPad;
bool padOpened = false;
// For each pad button, what holds it down.
std::vector<Holder> holders[padButtonCount];
// Pad events made but not yet handed out: one raw event can make several.
std::deque<SDL_Event> pending;

void queueButtonEvent(Uint8 type, Uint8 button) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.jbutton.type = type;
  event.jbutton.which = 0;
  event.jbutton.button = button;
  event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  pending.push_back(event);
}

// A button goes down when the first holder takes it and up when the last lets
// go; a release of what was never seen pressed (Return after Alt+Enter) is no event.
void applyChange(const ButtonChange& change) {
  if (change.button >= padButtonCount) return;
  std::vector<Holder>& held = holders[change.button];
  const bool wasHeld = !held.empty();
  const auto found = std::find(held.begin(), held.end(), change.holder);
  if (change.held && found == held.end()) held.push_back(change.holder);
  if (!change.held && found != held.end()) held.erase(found);
  if (!wasHeld && !held.empty()) queueButtonEvent(SDL_JOYBUTTONDOWN, change.button);
  if (wasHeld && held.empty()) queueButtonEvent(SDL_JOYBUTTONUP, change.button);
}

void addKeyChanges(const SDL_KeyboardEvent& key, ButtonChanges& changes) {
  int button = buttonForKey(key.keysym.sym);
  if (button < 0) return;
  changes.push_back({static_cast<Uint8>(button), holderOf(HolderKind::key, 0, key.keysym.sym),
                     key.type == SDL_KEYDOWN});
}

// Turns one raw SDL event into pad events on the pending queue.
void translate(const SDL_Event& raw) {
  ButtonChanges changes;
  switch (raw.type) {
    case SDL_QUIT:
      // A window close arrives as Select pressed and released in the same
      // drain, so every screen leaves through its own Select handling and the
      // normal shutdown.
      queueButtonEvent(SDL_JOYBUTTONDOWN, buttonSelect);
      queueButtonEvent(SDL_JOYBUTTONUP, buttonSelect);
      return;
    case SDL_KEYDOWN:
      if (isFullScreenKey(raw.key)) {
        toggleFullScreen();
        return;
      }
      addKeyChanges(raw.key, changes);
      break;
    case SDL_KEYUP: addKeyChanges(raw.key, changes); break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYHATMOTION:
    case SDL_JOYAXISMOTION: addGamepadChanges(raw, changes); break;
    // The window lost its picture, or shows it anew at another size.
    case SDL_VIDEOEXPOSE:
    case SDL_VIDEORESIZE:
    case SDL_ACTIVEEVENT: showPictureAgain(); return;
  }
  for (const ButtonChange& change : changes) applyChange(change);
}

}  // namespace

void takeRawEvent(const SDL_Event& raw) { translate(raw); }

Pad* padOpen() {
  for (std::vector<Holder>& held : holders) held.clear();
  pending.clear();
  openGamepads();
  padOpened = true;
  return &desktopPad;
}

void padEnableEvents() { SDL_JoystickEventState(SDL_ENABLE); }

bool padIsOpen() { return padOpened; }

void padClose(Pad*) {
  closeGamepads();
  padOpened = false;
}

int pollEvent(SDL_Event* event) {
  startFullScreenIfAsked();
  SDL_Event raw;
  while (pending.empty() && SDL_PollEvent(&raw)) translate(raw);
  if (pending.empty()) return 0;
  *event = pending.front();
  pending.pop_front();
  return 1;
}

Uint32 getTicks() { return SDL_GetTicks(); }

extern "C" int queryTvOutput(SDL_Rect* size) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return -1;
  const char* tv = std::getenv("GP2X_TVOUT");
  bool onTv = tv != nullptr && std::strcmp(tv, "1") == 0;
  size->w = onTv ? 360 : 320;
  size->h = onTv ? 288 : 240;
  return onTv ? 1 : 0;
}

void platformOpeningDisplay(int width, int height) { prepareWindow(width, height); }

// The device's keys, controllers and other pads, as SDL2 reports them, turned
// into the SDL 1.2 events a desktop gets: the desktop's stand-in then makes pad
// buttons of them exactly as it does there.
#include <cstring>
#include <deque>
#include <set>

#include "platform/desktop/desktop.h"
#include "platform/portmaster/portmaster.h"

namespace {

// SDL2 names the keys without a character by their scancode, with this bit.
constexpr Sint32 scancodeKey = 1 << 30;
// The two libraries agree on the codes of ASCII's characters alone. Above it
// SDL2's codes are characters ("đ" is 273) where SDL 1.2 has its arrows and
// modifiers (273 is Up), so those keys are not the game's.
constexpr Sint32 asciiEnd = 128;

// Pads SDL2 has no controller mapping for, opened as plain joysticks and
// played by their raw buttons, hat and first stick: their instance numbers.
std::set<Sint32> rawPads;

// Events that SDL 1.2's queue (of 128) had no room for, handed on first at
// the next frame: a release behind a burst of stick moves is never lost.
std::deque<SDL_Event> waiting;

// SDL 1.2's name of a key SDL2 reports; keys with a character keep theirs.
SDLKey sdl12Key(Sint32 sym) {
  if ((sym & scancodeKey) == 0) return sym < asciiEnd ? static_cast<SDLKey>(sym) : SDLK_UNKNOWN;
  switch (sym & ~scancodeKey) {
    case 79: return SDLK_RIGHT;
    case 80: return SDLK_LEFT;
    case 81: return SDLK_DOWN;
    case 82: return SDLK_UP;
    case 88: return SDLK_KP_ENTER;
    case 68: return SDLK_F11;
    case 224: return SDLK_LCTRL;
    case 225: return SDLK_LSHIFT;
    case 226: return SDLK_LALT;
    case 228: return SDLK_RCTRL;
    case 229: return SDLK_RSHIFT;
    case 230: return SDLK_RALT;
    default: return SDLK_UNKNOWN;
  }
}

// SDL 1.2 holds a key until it is let go, without repeats; the modifier bits
// of Shift, Ctrl and Alt are the same in both.
bool keyEvent(const sdl2::KeyboardEvent& key, SDL_Event& event) {
  if (key.repeat) return false;
  const bool down = key.type == sdl2::keyDownEvent;
  event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = sdl12Key(key.sym);
  event.key.keysym.mod = static_cast<SDLMod>(key.mod);
  return event.key.keysym.sym != SDLK_UNKNOWN;
}

// F11 and Alt+Enter switch SDL2's window, which the desktop's stand-in cannot
// reach: they go no further.
bool fullScreenKey(const sdl2::Library& sdl2, const SDL_KeyboardEvent& key) {
  if (!isFullScreenKey(key)) return false;
  toggleFullScreenWindow(sdl2);
  return true;
}

// SDL2's controller numbering, which the desktop's stand-in reads for the
// controllers of sdl12-compat, goes through unchanged, as do a raw pad's own
// numbers.
void buttonEvent(const sdl2::ControllerButtonEvent& button, bool down, SDL_Event& event) {
  event.jbutton.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  event.jbutton.which = static_cast<Uint8>(button.which);
  event.jbutton.button = button.button;
  event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
}

void axisEvent(const sdl2::ControllerAxisEvent& axis, SDL_Event& event) {
  event.jaxis.type = SDL_JOYAXISMOTION;
  event.jaxis.which = static_cast<Uint8>(axis.which);
  event.jaxis.axis = axis.axis;
  event.jaxis.value = axis.value;
}

// The hat's direction bits are the same in both libraries.
void hatEvent(const sdl2::JoyHatEvent& hat, SDL_Event& event) {
  event.jhat.type = SDL_JOYHATMOTION;
  event.jhat.which = static_cast<Uint8>(hat.which);
  event.jhat.hat = hat.hat;
  event.jhat.value = hat.value;
}

// Controllers come and go as SDL2 finds them, each with the device's mapping
// from SDL_GAMECONTROLLERCONFIG; those there at the start are found too.
void follow(const sdl2::Library& sdl2, const sdl2::ControllerDeviceEvent& device) {
  if (device.type == sdl2::controllerAddedEvent) {
    sdl2.GameControllerOpen(device.which);
  } else if (sdl2::GameController* gone = sdl2.GameControllerFromInstanceID(device.which)) {
    sdl2.GameControllerClose(gone);
  }
}

// Every pad comes as a joystick first; one with a controller mapping also
// comes as a controller, and its joystick events are left unread, so that
// none of its buttons plays twice.
void followRawPad(const sdl2::Library& sdl2, const sdl2::ControllerDeviceEvent& device) {
  if (device.type == sdl2::joyAddedEvent) {
    if (sdl2.IsGameController(device.which)) return;
    sdl2::Joystick* pad = sdl2.JoystickOpen(device.which);
    if (!pad) return;
    const Sint32 instance = sdl2.JoystickInstanceID(pad);
    rawPads.insert(instance);
    useGamepadLayout(static_cast<Uint8>(instance), GamepadLayout::raw);
  } else if (rawPads.erase(device.which) != 0) {
    if (sdl2::Joystick* gone = sdl2.JoystickFromInstanceID(device.which)) sdl2.JoystickClose(gone);
  }
}

bool isRawPad(Sint32 instance) { return rawPads.count(instance) != 0; }

// A raw pad's button, hat or axis; every joystick event starts as a device
// event does, with the pad's instance number.
bool rawPadEvent(const sdl2::Event& raw, SDL_Event& event) {
  switch (raw.type) {
    case sdl2::joyHatEvent: hatEvent(raw.hat, event); break;
    case sdl2::joyAxisEvent: axisEvent(raw.axis, event); break;
    default: buttonEvent(raw.button, raw.type == sdl2::joyButtonDownEvent, event); break;
  }
  return true;
}

// The SDL 1.2 event for one SDL2 event, if it is one the game can use.
bool translate(const sdl2::Library& sdl2, const sdl2::Event& raw, SDL_Event& event) {
  std::memset(&event, 0, sizeof event);
  switch (raw.type) {
    case sdl2::quitEvent: event.type = SDL_QUIT; return true;
    // Shown, exposed, resized: as on the desktop, the picture goes out again.
    case sdl2::windowEvent: event.type = SDL_VIDEOEXPOSE; return true;
    case sdl2::keyDownEvent:
    case sdl2::keyUpEvent: return keyEvent(raw.key, event) && !fullScreenKey(sdl2, event.key);
    case sdl2::controllerButtonDownEvent:
    case sdl2::controllerButtonUpEvent:
      buttonEvent(raw.button, raw.type == sdl2::controllerButtonDownEvent, event);
      return true;
    case sdl2::controllerAxisEvent: axisEvent(raw.axis, event); return true;
    case sdl2::controllerAddedEvent:
    case sdl2::controllerRemovedEvent: follow(sdl2, raw.device); return false;
    case sdl2::joyButtonDownEvent:
    case sdl2::joyButtonUpEvent:
    case sdl2::joyHatEvent:
    case sdl2::joyAxisEvent: return isRawPad(raw.device.which) && rawPadEvent(raw, event);
    case sdl2::joyAddedEvent:
    case sdl2::joyRemovedEvent: followRawPad(sdl2, raw.device); return false;
    default: return false;
  }
}

}  // namespace

void queueDeviceInput(const sdl2::Library& sdl2) {
  sdl2::Event raw;
  SDL_Event event;
  while (sdl2.PollEvent(&raw)) {
    if (translate(sdl2, raw, event)) waiting.push_back(event);
  }
  while (!waiting.empty() && SDL_PushEvent(&waiting.front()) == 0) waiting.pop_front();
}

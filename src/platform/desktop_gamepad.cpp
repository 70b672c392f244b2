// Gamepads as the handheld's pad: the d-pad and the left stick steer, and the
// buttons play Start, Select, L and the four face buttons.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/desktop.h"

namespace {

// A stick pushed past half its travel holds its direction; held diagonally,
// both axes pass it, and the pad holds both directions as two arrows do.
constexpr int stickThreshold = 16384;
constexpr Uint8 stickAxisX = 0;
constexpr Uint8 stickAxisY = 1;

std::vector<SDL_Joystick*> gamepads;
GamepadLayout layout = GamepadLayout::raw;

// sdl12-compat's game-controller mode: SDL2's controller buttons.
int buttonForControllerButton(Uint8 button) {
  switch (button) {
    case 0: return buttonA;
    case 1: return buttonB;
    case 2: return buttonX;
    case 3: return buttonY;
    case 4: return buttonSelect;  // Back
    case 6: return buttonStart;
    case 9: return buttonL;  // left shoulder
    case 11: return buttonUp;
    case 12: return buttonDown;
    case 13: return buttonLeft;
    case 14: return buttonRight;
    default: return -1;
  }
}

// Raw buttons as Linux numbers an Xbox-style pad (A B X Y, shoulders, Back,
// Start); other pads number theirs their own way.
int buttonForRawButton(Uint8 button) {
  switch (button) {
    case 0: return buttonA;
    case 1: return buttonB;
    case 2: return buttonX;
    case 3: return buttonY;
    case 4: return buttonL;
    case 6: return buttonSelect;
    case 7: return buttonStart;
    default: return -1;
  }
}

void addButtonChange(const SDL_JoyButtonEvent& event, ButtonChanges& changes) {
  int button = layout == GamepadLayout::controller ? buttonForControllerButton(event.button)
                                                   : buttonForRawButton(event.button);
  if (button < 0) return;
  changes.push_back(
      {static_cast<Uint8>(button), gamepadButtonHold, event.type == SDL_JOYBUTTONDOWN});
}

// A hat says all four directions at once: each is held or let go.
void addHatChanges(const SDL_JoyHatEvent& event, ButtonChanges& changes) {
  changes.push_back({buttonUp, gamepadHatHold, (event.value & SDL_HAT_UP) != 0});
  changes.push_back({buttonDown, gamepadHatHold, (event.value & SDL_HAT_DOWN) != 0});
  changes.push_back({buttonLeft, gamepadHatHold, (event.value & SDL_HAT_LEFT) != 0});
  changes.push_back({buttonRight, gamepadHatHold, (event.value & SDL_HAT_RIGHT) != 0});
}

void addStickChanges(const SDL_JoyAxisEvent& event, ButtonChanges& changes) {
  if (event.axis != stickAxisX && event.axis != stickAxisY) return;
  Uint8 towardsLow = event.axis == stickAxisX ? buttonLeft : buttonUp;
  Uint8 towardsHigh = event.axis == stickAxisX ? buttonRight : buttonDown;
  changes.push_back({towardsLow, gamepadStickHold, event.value < -stickThreshold});
  changes.push_back({towardsHigh, gamepadStickHold, event.value > stickThreshold});
}

// sdl12-compat reads its game-controller setting when the joystick subsystem
// starts, which the game has done already: start it again with the setting on,
// unless the player chose otherwise.
void preferControllerLayout() {
  if (!onSdl12Compat() || std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS") != nullptr) return;
  setLibraryDefault("SDL12COMPAT_USE_GAME_CONTROLLERS", "1");
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

// Read as sdl12-compat reads it: anything but "0" or "false" turns it on.
bool controllerLayoutOn() {
  const char* setting = std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
  return onSdl12Compat() && setting != nullptr && std::strcmp(setting, "0") != 0 &&
         strcasecmp(setting, "false") != 0;
}

}  // namespace

void openGamepads() {
  preferControllerLayout();
  layout = controllerLayoutOn() ? GamepadLayout::controller : GamepadLayout::raw;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_Joystick* gamepad = SDL_JoystickOpen(i)) gamepads.push_back(gamepad);
  }
}

void closeGamepads() {
  for (SDL_Joystick* gamepad : gamepads) SDL_JoystickClose(gamepad);
  gamepads.clear();
}

void useGamepadLayout(GamepadLayout chosen) { layout = chosen; }

void addGamepadChanges(const SDL_Event& event, ButtonChanges& changes) {
  switch (event.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: addButtonChange(event.jbutton, changes); break;
    case SDL_JOYHATMOTION: addHatChanges(event.jhat, changes); break;
    case SDL_JOYAXISMOTION: addStickChanges(event.jaxis, changes); break;
  }
}

// Gamepads as the GP2X's pad: the d-pad and the left stick steer, and the
// buttons play Start, Select, L and the four face buttons.
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "platform/desktop/desktop.h"

namespace {

// A stick pushed past half its travel holds its direction; held diagonally,
// both axes pass it, and the pad holds both directions as two arrows do. It
// lets go only a little nearer the middle, so that a stick resting about
// half-way does not press and release on every tremble.
constexpr int stickThreshold = 16384;
constexpr int stickReleaseThreshold = 14336;
constexpr Uint8 stickAxisX = 0;
constexpr Uint8 stickAxisY = 1;

// What sdl12-compat 1.2.60's controller mode makes of every controller.
constexpr int controllerAxes = 7;
constexpr int controllerButtons = 22;

std::vector<SDL_Joystick*> gamepads;
// The layout of each opened pad, by its number; pads not opened have the other.
std::vector<GamepadLayout> layouts;
GamepadLayout unopenedLayout = GamepadLayout::raw;
std::map<Uint8, GamepadLayout> chosenLayouts;
// Where each stick axis of each pad points: -1, 0 or 1.
std::map<std::pair<Uint8, Uint8>, int> stickDirections;

GamepadLayout layoutOf(Uint8 joystick) {
  if (joystick < layouts.size()) return layouts[joystick];
  const auto chosen = chosenLayouts.find(joystick);
  return chosen != chosenLayouts.end() ? chosen->second : unopenedLayout;
}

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
  int button = layoutOf(event.which) == GamepadLayout::controller
                   ? buttonForControllerButton(event.button)
                   : buttonForRawButton(event.button);
  if (button < 0) return;
  changes.push_back({static_cast<Uint8>(button),
                     holderOf(HolderKind::joystickButton, event.which, event.button),
                     event.type == SDL_JOYBUTTONDOWN});
}

// A hat says all four directions at once: each is held or let go.
void addHatChanges(const SDL_JoyHatEvent& event, ButtonChanges& changes) {
  const Holder hat = holderOf(HolderKind::hat, event.which, event.hat);
  changes.push_back({buttonUp, hat, (event.value & SDL_HAT_UP) != 0});
  changes.push_back({buttonDown, hat, (event.value & SDL_HAT_DOWN) != 0});
  changes.push_back({buttonLeft, hat, (event.value & SDL_HAT_LEFT) != 0});
  changes.push_back({buttonRight, hat, (event.value & SDL_HAT_RIGHT) != 0});
}

// Where the stick points now, given where it pointed before.
int stickDirection(int before, Sint16 value) {
  if (value < -(before < 0 ? stickReleaseThreshold : stickThreshold)) return -1;
  if (value > (before > 0 ? stickReleaseThreshold : stickThreshold)) return 1;
  return 0;
}

void addStickChanges(const SDL_JoyAxisEvent& event, ButtonChanges& changes) {
  if (event.axis != stickAxisX && event.axis != stickAxisY) return;
  int& direction = stickDirections[{event.which, event.axis}];
  direction = stickDirection(direction, event.value);
  const Holder stick = holderOf(HolderKind::stick, event.which, event.axis);
  Uint8 towardsLow = event.axis == stickAxisX ? buttonLeft : buttonUp;
  Uint8 towardsHigh = event.axis == stickAxisX ? buttonRight : buttonDown;
  changes.push_back({towardsLow, stick, direction < 0});
  changes.push_back({towardsHigh, stick, direction > 0});
}

void restartJoysticks() {
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

// sdl12-compat reads its game-controller setting when the joystick subsystem
// starts, which the game has done already: start it again with the setting on,
// unless the player chose otherwise. Controller mode hides every pad SDL2 does
// not know as a controller (arcade sticks, a handheld's built-in controls), so
// when it leaves fewer pads than before, every pad plays by its raw buttons.
void preferControllerLayout() {
  if (!onSdl12Compat() || std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS") != nullptr) return;
  const int padsBefore = SDL_NumJoysticks();
  setLibraryDefault("SDL12COMPAT_USE_GAME_CONTROLLERS", "1");
  restartJoysticks();
  if (SDL_NumJoysticks() >= padsBefore) return;
  replaceLibrarySetting("SDL12COMPAT_USE_GAME_CONTROLLERS", "0");
  restartJoysticks();
}

}  // namespace

GamepadLayout layoutFromShape(bool onSdl12Compat, int axes, int buttons, int hats) {
  const bool controllerShape = axes == controllerAxes && buttons == controllerButtons && hats == 0;
  return onSdl12Compat && controllerShape ? GamepadLayout::controller : GamepadLayout::raw;
}

void openGamepads() {
  preferControllerLayout();
  stickDirections.clear();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    SDL_Joystick* gamepad = SDL_JoystickOpen(i);
    if (!gamepad) continue;
    gamepads.push_back(gamepad);
    layouts.resize(i + 1, GamepadLayout::raw);
    layouts[i] = layoutFromShape(onSdl12Compat(), SDL_JoystickNumAxes(gamepad),
                                 SDL_JoystickNumButtons(gamepad), SDL_JoystickNumHats(gamepad));
  }
}

void closeGamepads() {
  for (SDL_Joystick* gamepad : gamepads) SDL_JoystickClose(gamepad);
  gamepads.clear();
  layouts.clear();
  chosenLayouts.clear();
}

void useGamepadLayout(GamepadLayout chosen) { unopenedLayout = chosen; }

void useGamepadLayout(Uint8 joystick, GamepadLayout chosen) { chosenLayouts[joystick] = chosen; }

void addGamepadChanges(const SDL_Event& event, ButtonChanges& changes) {
  switch (event.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: addButtonChange(event.jbutton, changes); break;
    case SDL_JOYHATMOTION: addHatChanges(event.jhat, changes); break;
    case SDL_JOYAXISMOTION: addStickChanges(event.jaxis, changes); break;
  }
}

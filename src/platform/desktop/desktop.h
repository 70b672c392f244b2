// The pieces of the desktop stand-in, shared between its files and its tests:
// keys and gamepads as pad buttons, the window, and the frame pacing.
#ifndef PLATFORM_DESKTOP_H
#define PLATFORM_DESKTOP_H

#include <SDL.h>

#include <vector>

#include "platform/platform.h"

// What holds a pad button down: one key, or one button, hat or stick axis of
// one joystick. A button held from two places (both Shift keys, an arrow key
// and the d-pad, two pads) stays down until the last of them lets go.
using Holder = Uint32;
enum class HolderKind : Uint32 { key = 1, joystickButton, hat, stick };
constexpr Holder holderOf(HolderKind kind, Uint8 joystick, Uint16 id) {
  return static_cast<Uint32>(kind) << 24 | static_cast<Uint32>(joystick) << 16 | id;
}

struct ButtonChange {
  Uint8 button;
  Holder holder;
  bool held;
};

using ButtonChanges = std::vector<ButtonChange>;

// Takes one event as if it had come from SDL's queue, for a target whose
// events may come faster than that queue holds them: SDL 1.2 drops what comes
// past its 127th waiting event, a release among them.
void takeRawEvent(const SDL_Event& raw);

// Keyboard: the pad button a key plays, or -1 for a key the pad does not have.
int buttonForKey(SDLKey key);
// F11 and Alt+Enter switch between the window and full screen.
bool isFullScreenKey(const SDL_KeyboardEvent& key);

// Gamepads. sdl12-compat's game-controller mode numbers every known
// controller's buttons the same way; elsewhere they come as the pad's driver
// numbers them.
enum class GamepadLayout { controller, raw };

void openGamepads();
void closeGamepads();
// The layout of an opened pad, decided from what it reports: in sdl12-compat's
// controller mode a pad has no hat and the controller's fixed counts.
GamepadLayout layoutFromShape(bool onSdl12Compat, int axes, int buttons, int hats);
// For tests: read the buttons of every pad not opened as this layout numbers them.
void useGamepadLayout(GamepadLayout layout);
// For a port that opens pads through a library of its own: read the buttons
// of one such pad, by its number in the events, as this layout numbers them.
void useGamepadLayout(Uint8 joystick, GamepadLayout layout);
// Appends what a joystick event does to the pad's buttons.
void addGamepadChanges(const SDL_Event& event, ButtonChanges& changes);

// The window.
bool onSdl12Compat();
// The largest whole-number scale at which the picture takes at most 80% of the
// screen's width and height; 1 when the screen's size is unknown (0).
int chooseWindowScale(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);
// The player's QUORBELLINAX_SCALE: a whole number from 1 to maxWindowScale, or 0.
constexpr int maxWindowScale = 16;
int parseWindowScale(const char* text);
// The title, the icon and the scale, set before the video mode opens the window.
void prepareWindow(int pictureWidth, int pictureHeight);
void toggleFullScreen();
// Full screen from the first frame when QUORBELLINAX_FULL_SCREEN=1, once the
// video mode has made the window; does nothing otherwise or after the first call.
void startFullScreenIfAsked();

// Frame pacing: the time between frames at a display refresh rate in Hz, 60 Hz
// when the rate is unknown (0 or less); returning when the next frame may be
// drawn, one period after the last; and that at the display's own rate.
double framePeriodMs(int refreshHz);
void paceFrame(double periodMs);
void paceToDisplay();

// The display step. Whether a picture differs from the last one shown, or the
// window needs its picture again; either way it counts as shown from now on.
bool pictureNeedsShowing(SDL_Surface* picture);
// The window was exposed, uncovered, resized or switched to or from full
// screen: the next picture is shown whatever it holds.
void showPictureAgain();

// Reaches the library beneath SDL 1.2's calls where they cannot say enough:
// SDL2 under sdl12-compat on Linux, our patched windib driver on Windows (one
// file for each). The display's refresh rate (0 when unknown, as on classic
// SDL 1.2 on Linux), whether the library scales the window, the scale handed
// to it before the video mode is set, and whole-number scaling in full screen.
int displayRefreshRate();
bool libraryScalesWindow();
void handOverWindowScale(int scale);
void keepWholeNumberScale();
// Sets an environment setting that a library beneath reads, unless the player
// has set it already.
void setLibraryDefault(const char* name, const char* value);
// Sets it whatever its value: for a setting the stand-in has made itself.
void replaceLibrarySetting(const char* name, const char* value);

#endif

// The few calls of the device's own SDL2 that the port shows its picture and
// reads its controls with. The game itself runs on classic SDL 1.2, linked in,
// whose names SDL2 shares (SDL_Init, SDL_PollEvent...): so SDL2 is opened at
// run time and its functions are reached through this table, never linked by
// name. Only what SDL 2.0.10, the oldest on the firmwares, already has.
#ifndef PLATFORM_PORTMASTER_SDL2_H
#define PLATFORM_PORTMASTER_SDL2_H

#include <SDL.h>

namespace sdl2 {

struct Window;
struct Renderer;
struct Texture;
struct GameController;
struct Joystick;

// SDL2's structures and constants, as its stable ABI lays them out.
struct Version {
  Uint8 major, minor, patch;
};
struct Rect {
  int x, y, w, h;
};
struct DisplayMode {
  Uint32 format;
  int w, h, refreshRate;
  void* driverData;
};
struct KeyboardEvent {
  Uint32 type, timestamp, windowId;
  Uint8 state, repeat, padding2, padding3;
  Sint32 scancode, sym;
  Uint16 mod;
  Uint32 unused;
};
// A joystick's axis, button and device events have the same layout as a
// controller's, and come in the same members of Event.
struct ControllerAxisEvent {
  Uint32 type, timestamp;
  Sint32 which;
  Uint8 axis, padding1, padding2, padding3;
  Sint16 value;
  Uint16 padding4;
};
struct ControllerButtonEvent {
  Uint32 type, timestamp;
  Sint32 which;
  Uint8 button, state, padding1, padding2;
};
struct ControllerDeviceEvent {
  Uint32 type, timestamp;
  Sint32 which;
};
struct JoyHatEvent {
  Uint32 type, timestamp;
  Sint32 which;
  Uint8 hat, value, padding1, padding2;
};
union Event {
  Uint32 type;
  KeyboardEvent key;
  ControllerAxisEvent axis;
  ControllerButtonEvent button;
  ControllerDeviceEvent device;
  JoyHatEvent hat;
  Uint8 padding[56];
};

enum : Uint32 {
  initVideo = 0x20,
  initGameController = 0x2000,
  windowFullScreenDesktop = 0x1001,
  windowPositionCentred = 0x2FFF0000,
  pixelFormatRgb565 = 0x15151002,
  textureStreaming = 1,
  quitEvent = 0x100,
  windowEvent = 0x200,
  keyDownEvent = 0x300,
  keyUpEvent = 0x301,
  joyAxisEvent = 0x600,
  joyHatEvent = 0x602,
  joyButtonDownEvent = 0x603,
  joyButtonUpEvent = 0x604,
  joyAddedEvent = 0x605,
  joyRemovedEvent = 0x606,
  controllerAxisEvent = 0x650,
  controllerButtonDownEvent = 0x651,
  controllerButtonUpEvent = 0x652,
  controllerAddedEvent = 0x653,
  controllerRemovedEvent = 0x654,
};

struct Library {
  int (*Init)(Uint32 flags);
  const char* (*GetError)();
  void (*GetVersion)(Version* version);
  int (*SetHint)(const char* name, const char* value);
  int (*GetCurrentDisplayMode)(int display, DisplayMode* mode);
  int (*GetDesktopDisplayMode)(int display, DisplayMode* mode);
  Window* (*CreateWindow)(const char* title, int x, int y, int w, int h, Uint32 flags);
  void (*GetWindowSize)(Window* window, int* w, int* h);
  void (*SetWindowSize)(Window* window, int w, int h);
  void (*SetWindowPosition)(Window* window, int x, int y);
  Uint32 (*GetWindowFlags)(Window* window);
  int (*SetWindowFullscreen)(Window* window, Uint32 flags);
  Renderer* (*CreateRenderer)(Window* window, int index, Uint32 flags);
  int (*GetRendererOutputSize)(Renderer* renderer, int* w, int* h);
  Texture* (*CreateTexture)(Renderer* renderer, Uint32 format, int access, int w, int h);
  void (*DestroyTexture)(Texture* texture);
  int (*UpdateTexture)(Texture* texture, const Rect* rect, const void* pixels, int pitch);
  int (*SetRenderDrawColor)(Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
  int (*RenderClear)(Renderer* renderer);
  int (*RenderCopy)(Renderer* renderer, Texture* texture, const Rect* source, const Rect* target);
  void (*RenderPresent)(Renderer* renderer);
  int (*ShowCursor)(int toggle);
  int (*PollEvent)(Event* event);
  GameController* (*GameControllerOpen)(int device);
  GameController* (*GameControllerFromInstanceID)(Sint32 instance);
  void (*GameControllerClose)(GameController* controller);
  int (*IsGameController)(int device);
  Joystick* (*JoystickOpen)(int device);
  Sint32 (*JoystickInstanceID)(Joystick* joystick);
  Joystick* (*JoystickFromInstanceID)(Sint32 instance);
  void (*JoystickClose)(Joystick* joystick);
};

// The device's SDL2, opened and started with its video and game controllers
// on the first call; null (and the reason printed once) when it cannot be.
const Library* library();

}  // namespace sdl2

#endif

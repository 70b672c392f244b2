// The handheld's own SDL port: joystick 0 is the built-in pad, and the port
// itself provides queryTvOutput.
#include "platform/platform.h"

Pad* padOpen() { return reinterpret_cast<Pad*>(SDL_JoystickOpen(0)); }

void padEnableEvents() { SDL_JoystickEventState(SDL_ENABLE); }

bool padIsOpen() { return SDL_JoystickOpened(0) != 0; }

void padClose(Pad* pad) { SDL_JoystickClose(reinterpret_cast<SDL_Joystick*>(pad)); }

int pollEvent(SDL_Event* event) { return SDL_PollEvent(event); }

Uint32 getTicks() { return SDL_GetTicks(); }

void waitForNextFrame() {}

// The port for today's Linux handhelds: the desktop's stand-in (keys and pads
// as pad buttons), on classic SDL 1.2 drawing into its dummy driver's memory,
// with each frame shown and the controls read through the device's own SDL2.
#ifndef PLATFORM_PORTMASTER_PORTMASTER_H
#define PLATFORM_PORTMASTER_PORTMASTER_H

#include "platform/portmaster/sdl2.h"

// The largest whole-number scale at which the picture fits the screen, and
// where it then sits: centred, the rest of the screen black. On a screen
// smaller than the picture, the picture made as large as fits in its shape.
sdl2::Rect placePicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

// A window over the whole screen, at the display's own size, checked: the
// device's only one. Null, with the reason printed, when SDL2 makes none.
sdl2::Window* openFullScreenWindow(const sdl2::Library& sdl2, const char* title);

// On a desktop (QUORBELLINAX_FULL_SCREEN=0, which the Linux download's start
// script sets), a window as the desktop build opens: the player's
// QUORBELLINAX_SCALE, else the largest whole-number scale that fits.
sdl2::Window* openDesktopWindow(const sdl2::Library& sdl2, const char* title, int pictureWidth,
                                int pictureHeight);

// F11 and Alt+Enter: a desktop window goes to full screen and back; on a
// device the screen stays filled.
void toggleFullScreenWindow(const sdl2::Library& sdl2);
void switchFullScreen(const sdl2::Library& sdl2, sdl2::Window* window);

// Puts what SDL2 has seen since the last frame (keys, controller buttons and
// sticks, a request to quit) on SDL 1.2's event queue, as SDL 1.2 events, for
// the desktop's stand-in to turn into pad buttons.
void queueDeviceInput(const sdl2::Library& sdl2);

#endif

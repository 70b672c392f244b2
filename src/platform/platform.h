// What the game needs from the GP2X's SDL port: joystick 0, the event
// source, the clock and the TV-output query. One implementation per target.
#ifndef PLATFORM_PLATFORM_H
#define PLATFORM_PLATFORM_H

#include <SDL.h>

#include <string>

// Handheld button numbers of joystick 0.
enum PadButton {
  buttonUp = 0,
  buttonLeft = 2,
  buttonDown = 4,
  buttonRight = 6,
  buttonStart = 8,
  buttonSelect = 9,
  buttonL = 10,
  buttonA = 12,
  buttonB = 13,
  buttonX = 14,
  buttonY = 15
};

// The handle of joystick 0; opaque to the game.
struct Pad;

Pad* padOpen();
void padEnableEvents();
bool padIsOpen();
void padClose(Pad* pad);

// Like SDL_PollEvent: 1 and the next event, or 0 when the queue is drained.
int pollEvent(SDL_Event* event);

// Milliseconds since SDL started, wrapping at 32 bits.
Uint32 getTicks();

// The moments of start-up at which a target may act, in the order they come.
// First, before SDL starts: a target chooses its drivers or sees to its
// output here.
void platformStartUp();
// Right before the video mode is set, with the size the game asks for: a
// window takes its title, icon and scale here.
void platformOpeningDisplay(int width, int height);
// Start-up is over and the first frame comes next: an end from now on is a
// normal quit.
void platformStartUpDone();

// Called once a frame is on the screen; returns when the next one may be drawn.
// The desktop keeps to the display's refresh so that it idles between frames;
// the GP2X draws back to back, as its own port has always done.
void waitForNextFrame();

// Where the game keeps one of its files ("settings.dat", "font.ttf"): in the
// current folder ("./settings.dat") on every target but one whose host names
// the folders for its saves and its data.
std::string gameFilePath(const char* name);

// Writes the physical display's size into size->w and size->h and returns 1 on
// the interlaced TV output, 0 on the LCD, -1 (size untouched) before SDL's video
// is initialised. On the GP2X the SDL port itself provides it.
extern "C" int queryTvOutput(SDL_Rect* size);

#endif

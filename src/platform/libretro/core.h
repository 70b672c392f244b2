// What the libretro core's files share: the game's thread and its handoff
// with the front end, the pad's state from each frame, the game's clock, the
// frame the front end is handed and the folders the front end names.
#ifndef PLATFORM_LIBRETRO_CORE_H
#define PLATFORM_LIBRETRO_CORE_H

#include <SDL.h>

#include <cstdint>
#include <string>

namespace core {

// The game's thread. Exactly one side runs at a time: the front end waits
// while the game runs to the end of its next frame, and the game waits while
// the front end has the turn, so the game stays single-threaded in effect.
// Starts the game and runs it through its start-up; false when it ended there.
bool startGame();
// Runs the game up to the end of its next frame; false once it has ended.
bool runGameFrame();
// Ends a running game through its own menus and normal shutdown, settings
// saved, and waits for its thread.
void endGame();
bool gameRunning();
// Called by the game: hands the turn to the front end until the next frame,
// unless the game is being ended, when it plays on to its end.
void yieldToFrontEnd();
bool gameEnding();

// What the front end said when the game started.
struct Host {
  std::string saveFolder;    // empty: the current folder
  std::string systemFolder;  // empty: the current folder
  bool tvOutput = false;
};
extern Host host;
// A folder the front end names, as the C library's fopen can open files in it.
std::string openableFolder(const std::string& folder);

// The pad as the front end's RetroPad reports it each frame: bit n is the
// pad button numbered n (platform.h's PadButton).
using PadState = std::uint16_t;
// Queues one button event for each button whose state differs from the last
// frame's, in ascending button number.
void queuePadChanges(PadState now);
// Forgets the queue and the held buttons, as at the start of a game.
void resetPad();

// The game's start chooses SDL 1.2's drivers through the process's
// environment and changes its handling of SIGPIPE: both are given back to
// the front end once SDL has its drivers, or when a start fails before. The
// front end's handling of SIGPIPE is noted before the game starts.
void giveBackDrivers();
void noteFrontEndPipeAction();

// The game's clock, in microseconds since the game started.
void resetClock();
void advanceClock(std::uint64_t usec);

// The frame: the display as the game last presented it, left untouched by
// the game until its next frame. The game asks for 16 bits a pixel, which SDL
// 1.2's dummy driver makes 5-6-5: the RGB565 the core hands the front end.
struct Frame {
  const void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};
extern Frame frame;

}  // namespace core

#endif

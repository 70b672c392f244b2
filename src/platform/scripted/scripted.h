// A scripted stand-in for the pad and the clock, for tests and benchmarks: the
// button events of each frame and the time at which that frame runs.
#ifndef PLATFORM_SCRIPTED_H
#define PLATFORM_SCRIPTED_H

#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/platform.h"

namespace scripted {

struct PadEvent {
  bool pressed;
  Uint8 button;
};

inline PadEvent press(Uint8 button) { return {true, button}; }
inline PadEvent release(Uint8 button) { return {false, button}; }

// Forgets the script: no frames, the clock at 0, a pad present, the LCD.
void reset();

void setPadPresent(bool present);
void setTvOutput(bool onTv);

// The clock as the game reads it outside any scripted frame.
void setClock(Uint32 ticks);

// Appends a frame: when the game starts draining events for it, the clock
// jumps to `ticks` and the game receives `events`, in order.
void addFrame(Uint32 ticks, std::vector<PadEvent> events = {});

// Called at the start of every drain, before its events, with the number of
// the frame about to run (0 for the first); the game state then is that of
// the end of the frame before. Frames past the end of the script count on.
void setFrameObserver(std::function<void(int frame)> observer);

// Once the script has run out, every drain delivers Select pressed and
// released, which leaves any screen and ends the game.
bool scriptFinished();

// Frames started so far, scripted or not.
int framesStarted();

}  // namespace scripted

#endif

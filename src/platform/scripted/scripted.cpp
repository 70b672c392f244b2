// The scripted pad and clock: frames of button events at set times.
#include "platform/scripted/scripted.h"

#include <cstddef>
#include <cstring>
#include <deque>
#include <utility>

// Answers the platform's pad, clock and TV calls from one shared Script, which the functions in
// scripted fill. The first pollEvent of a drain starts a frame, setting the clock and loading its
// events; each call then hands out one event until a 0 ends the drain. This state outlasts a run
// until reset, which drops the observer too.
struct Pad {};

namespace {

struct Frame {
  Uint32 ticks;
  std::vector<scripted::PadEvent> events;
};

// Select pressed and released: what every frame past the script delivers.
const std::vector<scripted::PadEvent> leaveEvents = {scripted::press(buttonSelect),
                                                     scripted::release(buttonSelect)};

struct Script {
  Pad pad;
  bool padPresent = true;
  bool padOpened = false;
  bool onTv = false;
  Uint32 clock = 0;
  std::deque<Frame> frames;
  std::function<void(int)> observer;
  // The frame being drained, and how many of its events have gone out.
  bool draining = false;
  std::vector<scripted::PadEvent> current;
  std::size_t delivered = 0;
  int started = 0;
  bool finished = false;
};

Script script;

void startFrame() {
  // The observer runs before the count, clock and queue change, so it still reads the former
  // frame's time, and a frame it adds to an empty queue runs in this very drain.
  if (script.observer) script.observer(script.started);
  ++script.started;
  if (script.frames.empty()) {
    // Set by the first drain that finds no frame: with two frames, by the third. The clock keeps
    // its last time.
    script.finished = true;
    script.current = leaveEvents;
  } else {
    script.clock = script.frames.front().ticks;
    script.current = std::move(script.frames.front().events);
    script.frames.pop_front();
  }
  script.delivered = 0;
  script.draining = true;
}

}  // namespace

namespace scripted {

void reset() { script = Script(); }

void setPadPresent(bool present) { script.padPresent = present; }

void setTvOutput(bool onTv) { script.onTv = onTv; }

void setClock(Uint32 ticks) { script.clock = ticks; }

void addFrame(Uint32 ticks, std::vector<PadEvent> events) {
  script.frames.push_back({ticks, std::move(events)});
}

void setFrameObserver(std::function<void(int)> observer) { script.observer = std::move(observer); }

bool scriptFinished() { return script.finished; }

int framesStarted() { return script.started; }

}  // namespace scripted

Pad* padOpen() {
  // A later setPadPresent does not change padIsOpen until the pad is opened again.
  script.padOpened = script.padPresent;
  return script.padPresent ? &script.pad : nullptr;
}

void padEnableEvents() {}

bool padIsOpen() { return script.padOpened; }

void padClose(Pad*) { script.padOpened = false; }

int pollEvent(SDL_Event* event) {
  if (!script.draining) startFrame();
  // Two events give 1, 1, 0, and the fourth call starts the next frame. An empty frame gives 0 at
  // once, yet still counts and moves the clock.
  if (script.delivered == script.current.size()) {
    script.draining = false;
    return 0;
  }
  const scripted::PadEvent& next = script.current[script.delivered++];
  std::memset(event, 0, sizeof *event);
  event->jbutton.type = next.pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  event->jbutton.which = 0;
  event->jbutton.button = next.button;
  event->jbutton.state = next.pressed ? SDL_PRESSED : SDL_RELEASED;
  return 1;
}

Uint32 getTicks() { return script.clock; }

// The script's clock moves only when the test says so.
void waitForNextFrame() {}

void platformStartUp() {}
void platformOpeningDisplay(int, int) {}
void platformStartUpDone() {}

extern "C" int queryTvOutput(SDL_Rect* size) {
  // Before video starts, size is left unwritten.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return -1;
  size->w = script.onTv ? 360 : 320;
  size->h = script.onTv ? 288 : 240;
  return script.onTv ? 1 : 0;
}

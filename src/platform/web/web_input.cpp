// The page's keys, gamepads and touch controls as SDL events, so that the
// desktop's stand-in turns them into pad buttons exactly as it turns a desktop's.
// They go to the stand-in directly, not through SDL's queue, which holds only
// 127: a key storm past that would lose releases.
#include <emscripten.h>

#include <cstring>

#include "platform/desktop/desktop.h"
#include "platform/web/web.h"

namespace {

// What the page queues: one change of a key or of a gamepad's state.
enum BrowserInput { inputKey = 0, inputButton = 1, inputHat = 2, inputAxis = 3 };

}  // namespace

// Takes the page's oldest queued change; 0 when there is none.
EM_JS(int, takeBrowserInput, (int* kind, int* code, int* value, int* pad), {
  const change = Module.takeInput();
  if (!change) return 0;
  HEAP32[kind >> 2] = change[0];
  HEAP32[code >> 2] = change[1];
  HEAP32[value >> 2] = change[2];
  HEAP32[pad >> 2] = change[3] || 0;
  return 1;
});

// Gamepads are read once a frame: the browser sends no events for them.
EM_JS(void, pollGamepads, (), { Module.pollGamepads(); });

namespace {

SDL_Event keyEvent(int key, bool down) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = static_cast<SDLKey>(key);
  return event;
}

// The page numbers a gamepad's buttons, hat and stick as Linux numbers an
// Xbox-style pad's, which is what the desktop reads without sdl12-compat. Its
// touch controls are a pad of their own, so that what they hold is held apart
// from the gamepads'.
SDL_Event gamepadEvent(int kind, int code, int value, int pad) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  switch (kind) {
    case inputButton:
      event.jbutton.type = value ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
      event.jbutton.which = static_cast<Uint8>(pad);
      event.jbutton.button = static_cast<Uint8>(code);
      event.jbutton.state = value ? SDL_PRESSED : SDL_RELEASED;
      break;
    case inputHat:
      event.jhat.type = SDL_JOYHATMOTION;
      event.jhat.which = static_cast<Uint8>(pad);
      event.jhat.value = static_cast<Uint8>(value);
      break;
    case inputAxis:
      event.jaxis.type = SDL_JOYAXISMOTION;
      event.jaxis.which = static_cast<Uint8>(pad);
      event.jaxis.axis = static_cast<Uint8>(code);
      event.jaxis.value = static_cast<Sint16>(value);
      break;
  }
  return event;
}

}  // namespace

void queueBrowserInput() {
  pollGamepads();
  int kind, code, value, pad;
  while (takeBrowserInput(&kind, &code, &value, &pad)) {
    SDL_Event event =
        kind == inputKey ? keyEvent(code, value != 0) : gamepadEvent(kind, code, value, pad);
    takeRawEvent(event);
  }
}

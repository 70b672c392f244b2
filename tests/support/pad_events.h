// A pad button's press or release as the game receives it, for the tests of
// the stand-ins that turn keys and controllers into the pad's buttons.
#ifndef SUPPORT_PAD_EVENTS_H
#define SUPPORT_PAD_EVENTS_H

#include <ostream>

struct PadEvent {
  bool pressed;
  int button;
  bool operator==(const PadEvent& other) const {
    return pressed == other.pressed && button == other.button;
  }
};

inline std::ostream& operator<<(std::ostream& out, const PadEvent& event) {
  return out << (event.pressed ? "press " : "release ") << event.button;
}

inline PadEvent down(int button) { return {true, button}; }
inline PadEvent up(int button) { return {false, button}; }

#endif

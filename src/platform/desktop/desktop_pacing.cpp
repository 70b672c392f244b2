// Frame pacing for every target that keeps to the display's refresh: one
// frame per refresh, so the game sleeps between frames instead of keeping a
// core busy.
#include <chrono>
#include <thread>

#include "platform/desktop/desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

// A display that does not say its rate is taken for the common one.
constexpr int unknownRefreshHz = 60;

bool paced = false;
Clock::time_point nextFrame;

}  // namespace

double framePeriodMs(int refreshHz) {
  return 1000.0 / (refreshHz > 0 ? refreshHz : unknownRefreshHz);
}

// A frame that comes late starts the count again from now, so a stall is
// never made up for by frames drawn back to back.
void paceFrame(double periodMs) {
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(periodMs));
  const Clock::time_point now = Clock::now();
  if (!paced) {
    nextFrame = now;
    paced = true;
  }
  if (now < nextFrame) {
    std::this_thread::sleep_until(nextFrame);
    nextFrame += period;
  } else {
    nextFrame = now + period;
  }
}

// The rate is read once, when the first frame is on the screen.
void paceToDisplay() {
  static const double periodMs = framePeriodMs(displayRefreshRate());
  paceFrame(periodMs);
}

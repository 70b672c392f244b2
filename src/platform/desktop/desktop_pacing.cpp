// Frame pacing on the desktop: one frame per refresh of the display, so the
// game sleeps between frames instead of keeping a core busy.
#include <chrono>
#include <thread>

#include "platform/desktop/desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int unknownRefreshHz = 60;

bool paced = false;
Clock::duration period;
Clock::time_point nextFrame;

}  // namespace

double framePeriodMs(int refreshHz) {
  return 1000.0 / (refreshHz > 0 ? refreshHz : unknownRefreshHz);
}

// A frame that comes late starts the count again from now, so a stall is
// never made up for by frames drawn back to back.
void waitForNextFrame() {
  if (!paced) {
    period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(framePeriodMs(displayRefreshRate())));
    nextFrame = Clock::now();
    paced = true;
  }
  Clock::time_point now = Clock::now();
  if (now < nextFrame) {
    std::this_thread::sleep_until(nextFrame);
    nextFrame += period;
  } else {
    nextFrame = now + period;
  }
}

// The long run: 20,000 frames of one screen, played by the scripted pad, with
// the process's peak memory read after the first hundred frames and at the
// end. A screen that keeps anything per frame makes the second figure grow.
//
//   long_run menu|play|won
//
// Prints the two figures and exits with 1 when the peak grew.
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/state.h"
#include "bench_support.h"
#include "maze/generator.h"
#include "platform/platform.h"

namespace {

using scripted::PadEvent;
using scripted::press;
using scripted::release;

constexpr int totalFrames = 20000;
constexpr int settledFrames = 100;

// Events that fall on set frames of a stretch repeated every `period` frames.
struct Pattern {
  int period;
  std::vector<std::pair<int, PadEvent>> cues;
};

struct LongRun {
  const char* name;
  int state;
  std::vector<Pattern> patterns;
};

// Down onto the width, hold right then left; down onto the height, the same;
// then back up to "Play". The sizes sweep between 10 and their largest.
const LongRun menuRun = {"title menu",
                         Menu,
                         {{480,
                           {{0, press(buttonDown)},
                            {1, release(buttonDown)},
                            {2, press(buttonRight)},
                            {100, release(buttonRight)},
                            {101, press(buttonLeft)},
                            {200, release(buttonLeft)},
                            {240, press(buttonDown)},
                            {241, release(buttonDown)},
                            {242, press(buttonRight)},
                            {340, release(buttonRight)},
                            {341, press(buttonLeft)},
                            {440, release(buttonLeft)},
                            {441, press(buttonUp)},
                            {442, release(buttonUp)},
                            {443, press(buttonUp)},
                            {444, release(buttonUp)}}}}};

// Back to the start cell every 300 frames, then one direction at a time: at most
// about 50 steps from the start, never enough to reach the entrance of a 63 × 47
// maze, so the screen runs to the end. A new maze every 3000 frames.
const LongRun playRun = {"play screen",
                         Play,
                         {{300,
                           {{0, press(buttonStart)},
                            {1, release(buttonStart)},
                            {2, press(buttonLeft)},
                            {60, release(buttonLeft)},
                            {61, press(buttonUp)},
                            {120, release(buttonUp)},
                            {121, press(buttonRight)},
                            {180, release(buttonRight)},
                            {181, press(buttonDown)},
                            {240, release(buttonDown)},
                            {241, press(buttonUp)},
                            {298, release(buttonUp)}}},
                          {3000, {{150, press(buttonA)}, {151, release(buttonA)}}}}};

// Buttons the win screen ignores.
const LongRun wonRun = {"win screen",
                        Won,
                        {{100,
                          {{0, press(buttonUp)},
                           {1, release(buttonUp)},
                           {50, press(buttonL)},
                           {51, release(buttonL)}}}}};

std::vector<PadEvent> eventsOf(const LongRun& run, int frame) {
  std::vector<PadEvent> events;
  for (const Pattern& pattern : run.patterns)
    for (const auto& [at, event] : pattern.cues)
      if (at == frame % pattern.period) events.push_back(event);
  return events;
}

const LongRun* runNamed(const char* name) {
  if (std::strcmp(name, "menu") == 0) return &menuRun;
  if (std::strcmp(name, "play") == 0) return &playRun;
  if (std::strcmp(name, "won") == 0) return &wonRun;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const LongRun* run = argc == 2 ? runNamed(argv[1]) : nullptr;
  if (!run) {
    std::fprintf(stderr, "usage: long_run menu|play|won\n");
    return 2;
  }
  if (!openGameDisplay(false)) return 1;
  mazeWidth = gridColumns;
  mazeHeight = gridRows;
  long settledKb = 0;
  auto input = [run](int frame) { return eventsOf(*run, frame); };
  runScreenFrames(run->state, totalFrames, input, [&settledKb](int frame) {
    if (frame == settledFrames) settledKb = peakMemoryKb();
  });
  const long finalKb = peakMemoryKb();
  const int frames = scripted::framesStarted();
  closeGameDisplay();

  std::printf("%-12s %d frames, peak memory %ld kB after %d frames, %ld kB after %d\n", run->name,
              frames, settledKb, settledFrames, finalKb, frames);
  if (frames != totalFrames) {
    std::printf("%s left after %d frames instead of %d\n", run->name, frames, totalFrames);
    return 1;
  }
  return finalKb == settledKb ? 0 : 1;
}

// One piece of work for callgrind to count. Callgrind is run with
// --toggle-collect=measuredWork, so only what measuredWork runs is counted and
// the set-up and shutdown around it stay out of the figure.
//
//   instruction_counts generate|generator-floor WIDTH HEIGHT MAZES
//   instruction_counts play|plain-play lcd|tv FRAMES
//   instruction_counts menu|plain-menu|won|plain-won FRAMES
//   instruction_counts check
//
// A screen run includes the screen's entry (for play, a new maze), so
// scripts/bench.sh counts FRAMES and 2 × FRAMES and keeps the difference.
// "check" runs natively and tells whether each plain frame draws the same
// picture as the screen it stands for, which is what makes it a fair baseline.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/state.h"
#include "bench_support.h"
#include "maze/generator.h"

namespace {

std::function<void()> work;

int usage() {
  std::fprintf(stderr,
               "usage: instruction_counts generate|generator-floor WIDTH HEIGHT MAZES\n"
               "       instruction_counts play|plain-play lcd|tv FRAMES\n"
               "       instruction_counts menu|plain-menu|won|plain-won FRAMES\n"
               "       instruction_counts check\n");
  return 2;
}

void repeat(int times, const std::function<void()>& once) {
  work = [times, once] {
    for (int i = 0; i < times; ++i) once();
  };
}

int textScreenState(const std::string& name) {
  return name.find("menu") != std::string::npos ? Menu : Won;
}

std::vector<TextBlock> textsOf(int state) { return state == Menu ? menuTexts() : winTexts(); }

std::vector<Uint8> screenPixels() {
  const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
  return std::vector<Uint8>(pixels, pixels + screen->pitch * screen->h);
}

// Paints everything the frame draws on in a colour no frame uses, so that a
// plain frame that leaves something undrawn cannot pass.
void smearBuffers() {
  for (SDL_Surface* surface : {gameBuffer, displayBuffer, screen})
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 200, 0));
}

bool samePicture(const char* name, bool onTv, int state) {
  if (!openGameDisplay(onTv)) return false;
  // The largest maze for play; the title menu's texts are those of the first size.
  mazeWidth = state == Play ? gridColumns : 10;
  mazeHeight = state == Play ? gridRows : 10;
  runScreenFrames(state, 3);
  const std::vector<Uint8> real = screenPixels();
  smearBuffers();
  if (state == Play)
    plainPlayFrame(recordWallLines(), playerBox());
  else
    plainTextFrame(textsOf(state));
  const bool same = screenPixels() == real;
  closeGameDisplay();
  std::printf("picture check: %-22s %s\n", name, same ? "same as its plain frame" : "DIFFERS");
  return same;
}

int checkPictures() {
  bool same = samePicture("play screen, LCD", false, Play);
  same = samePicture("play screen, TV", true, Play) && same;
  same = samePicture("title menu", false, Menu) && same;
  same = samePicture("win screen", false, Won) && same;
  return same ? 0 : 1;
}

void prepareGenerator(const std::string& mode, int width, int height, int mazes) {
  mazeWidth = width;
  mazeHeight = height;
  repeat(mazes, mode == "generate" ? generateMaze : plainGeneratorFloor);
}

bool preparePlay(const std::string& mode, bool onTv, int frames) {
  if (!openGameDisplay(onTv)) return false;
  mazeWidth = gridColumns;
  mazeHeight = gridRows;
  if (mode == "play") {
    scriptFrames(frames);
    work = [] { runScreen(Play); };
    return true;
  }
  generateMaze();
  const std::vector<WallLine> walls = recordWallLines();
  const SDL_Rect player = playerBox();
  repeat(frames, [walls, player] { plainPlayFrame(walls, player); });
  return true;
}

bool prepareTextScreen(const std::string& mode, int frames) {
  if (!openGameDisplay(false)) return false;
  const int state = textScreenState(mode);
  if (mode.rfind("plain-", 0) == 0) {
    const std::vector<TextBlock> texts = textsOf(state);
    repeat(frames, [texts] { plainTextFrame(texts); });
  } else {
    scriptFrames(frames);
    work = [state] { runScreen(state); };
  }
  return true;
}

}  // namespace

// Called right before and right after the measured work, for the instruction
// counter under qemu-arm (bench/arm/), which finds it by this name.
extern "C" __attribute__((noinline)) void countingToggles() { asm volatile(""); }

// Kept out of line with C linkage so that callgrind finds it by this name.
extern "C" __attribute__((noinline)) void measuredWork() {
  countingToggles();
  work();
  countingToggles();
}

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  // The same maze in every run, so that FRAMES and 2 × FRAMES differ only in frames.
  std::srand(1);
  if (mode == "check") return checkPictures();

  bool ready = true;
  if (mode == "generate" || mode == "generator-floor") {
    if (argc != 5) return usage();
    prepareGenerator(mode, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  } else if (mode == "play" || mode == "plain-play") {
    if (argc != 4) return usage();
    ready = preparePlay(mode, std::strcmp(argv[2], "tv") == 0, std::atoi(argv[3]));
  } else if (mode == "menu" || mode == "plain-menu" || mode == "won" || mode == "plain-won") {
    if (argc != 3) return usage();
    ready = prepareTextScreen(mode, std::atoi(argv[2]));
  } else {
    return usage();
  }
  if (!ready) return 1;
  measuredWork();
  if (screen) closeGameDisplay();
  return 0;
}

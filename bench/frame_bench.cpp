// Wall time of the generator and of each screen next to the bare library calls
// of the same work. A screen benchmark runs 60 frames per iteration, one second
// of the GP2X's display, so its time is that second's cost on this machine.
// Wall time is noisy on a shared machine: scripts/bench.sh counts instructions
// with callgrind for the stable figures and the budgets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/state.h"
#include "bench_support.h"
#include "maze/generator.h"

namespace {

constexpr int framesPerSecond = 60;

void setMazeSize(const benchmark::State& state) {
  mazeWidth = static_cast<int>(state.range(0));
  mazeHeight = static_cast<int>(state.range(1));
}

void BM_GenerateMaze(benchmark::State& state) {
  setMazeSize(state);
  std::srand(1);
  for (auto _ : state) generateMaze();
}
BENCHMARK(BM_GenerateMaze)->Args({10, 10})->Args({63, 47});

void BM_GeneratorFloor(benchmark::State& state) {
  setMazeSize(state);
  std::srand(1);
  for (auto _ : state) plainGeneratorFloor();
}
BENCHMARK(BM_GeneratorFloor)->Args({10, 10})->Args({63, 47});

// Runs the screen for a second of frames per iteration; the largest maze for play.
void screenSeconds(benchmark::State& state, int screenState) {
  if (!openGameDisplay(state.range(0) != 0)) {
    state.SkipWithError("no display");
    return;
  }
  mazeWidth = screenState == Play ? gridColumns : 10;
  mazeHeight = screenState == Play ? gridRows : 10;
  std::srand(1);
  for (auto _ : state) runScreenFrames(screenState, framesPerSecond);
  closeGameDisplay();
}

void BM_PlaySecond(benchmark::State& state) { screenSeconds(state, Play); }
void BM_MenuSecond(benchmark::State& state) { screenSeconds(state, Menu); }
void BM_WinSecond(benchmark::State& state) { screenSeconds(state, Won); }
BENCHMARK(BM_PlaySecond)->ArgName("tv")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuSecond)->ArgName("tv")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WinSecond)->ArgName("tv")->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PlainPlaySecond(benchmark::State& state) {
  if (!openGameDisplay(state.range(0) != 0)) {
    state.SkipWithError("no display");
    return;
  }
  mazeWidth = gridColumns;
  mazeHeight = gridRows;
  std::srand(1);
  generateMaze();
  const std::vector<WallLine> walls = recordWallLines();
  const SDL_Rect player = playerBox();
  for (auto _ : state)
    for (int frame = 0; frame < framesPerSecond; ++frame) plainPlayFrame(walls, player);
  closeGameDisplay();
}
BENCHMARK(BM_PlainPlaySecond)->ArgName("tv")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void plainTextSeconds(benchmark::State& state, const std::vector<TextBlock>& texts) {
  if (!openGameDisplay(false)) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state)
    for (int frame = 0; frame < framesPerSecond; ++frame) plainTextFrame(texts);
  closeGameDisplay();
}

void BM_PlainMenuSecond(benchmark::State& state) { plainTextSeconds(state, menuTexts()); }
void BM_PlainWinSecond(benchmark::State& state) { plainTextSeconds(state, winTexts()); }
BENCHMARK(BM_PlainMenuSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWinSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

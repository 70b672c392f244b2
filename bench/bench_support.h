// What the benchmark programs share: the game's display on SDL's dummy driver,
// the real screens run for a known number of frames by the scripted pad, and
// the bare library calls of each frame, which are what our code is measured against.
#ifndef BENCH_BENCH_SUPPORT_H
#define BENCH_BENCH_SUPPORT_H

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scripted/scripted.h"

// A frame every 17 ms: the 60 frames a second of the GP2X's display.
constexpr Uint32 frameMs = 17;

// Opens SDL's video, the screen (LCD or TV size), the two off-screen buffers and
// the font as start-up does, with the picture centred on the TV output. Prints
// the reason and returns false when something cannot be opened.
bool openGameDisplay(bool onTv);
void closeGameDisplay();

// The events of frame `frame` (0 for the first) of a scripted run.
using FrameInput = std::function<std::vector<scripted::PadEvent>(int frame)>;

// Scripts `frames` frames for the next screen run: the script's frames with
// `input`, then the frame in which Select is pressed, which leaves every
// screen. `observer` is called at the start of every frame.
void scriptFrames(int frames, const FrameInput& input = nullptr,
                  const std::function<void(int frame)>& observer = nullptr);

// Runs the screen of `state` (Menu, Play or Won) until it hands over.
void runScreen(int state);

// Both: runs the screen for exactly `frames` frames.
void runScreenFrames(int state, int frames, const FrameInput& input = nullptr,
                     const std::function<void(int frame)>& observer = nullptr);

// One wall line as drawMaze hands it to lineRGBA.
struct WallLine {
  Sint16 x0, y0, x1, y1;
};

// The wall lines of the current maze, in the order drawMaze draws them.
std::vector<WallLine> recordWallLines();

// The corners of the player square as drawPlayer hands them to boxRGBA.
SDL_Rect playerBox();

// One drawText call: where it goes, its colour, and its text already split into lines.
struct TextBlock {
  int x, y;
  SDL_Color colour;
  std::vector<std::string> lines;
};

// The texts of the title menu as it first shows (10 × 10, "Play" selected) and
// of the win screen.
std::vector<TextBlock> menuTexts();
std::vector<TextBlock> winTexts();

// A frame of the play screen or of a text screen made of nothing but the SDL,
// SDL_gfx and SDL_ttf calls the game makes, with the same arguments.
void plainPlayFrame(const std::vector<WallLine>& walls, const SDL_Rect& player);
void plainTextFrame(const std::vector<TextBlock>& texts);

// The generator's floor: the grid reset and the same number of rand() draws as
// one generation of mazeWidth × mazeHeight, with nothing around them.
void plainGeneratorFloor();

// The peak resident memory of this process so far, in kilobytes.
long peakMemoryKb();

#endif

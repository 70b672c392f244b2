// The benchmarks' display, scripted screen runs and plain library frames.
#include "bench_support.h"

#include <SDL_gfxPrimitives.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/app.h"
#include "app/display.h"
#include "app/state.h"
#include "maze/draw.h"
#include "maze/generator.h"
#include "screens/menu.h"
#include "screens/play.h"
#include "screens/text.h"
#include "screens/won.h"

namespace {

// The colour masks come from screen, so the video mode must be set first. Sharing its format lets
// the later blits copy pixels without converting them. The result is null on failure, which the
// caller checks.
SDL_Surface* createLikeScreen(int width, int height) {
  const SDL_PixelFormat* format = screen->format;
  return SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 16, format->Rmask, format->Gmask,
                              format->Bmask, format->Amask);
}

// Returns false so that a caller can report and leave in one statement. It serves the font calls
// too, because SDL_ttf keeps its errors in SDL's own error string.
bool fail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
  return false;
}

// A final newline adds no empty last line, while an empty line in the middle is kept.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// presentFrame's calls.
void plainPresent() {
  // Clears the whole buffer, since on the TV output the picture leaves a border that the next blit
  // does not cover.
  SDL_FillRect(displayBuffer, nullptr, SDL_MapRGB(displayBuffer->format, 0, 0, 0));
  SDL_Rect view = {static_cast<Sint16>(viewX), static_cast<Sint16>(viewY),
                   static_cast<Uint16>(gameBuffer->w), static_cast<Uint16>(gameBuffer->h)};
  // Only the position in view counts here: SDL takes the size from the source and writes the
  // clipped rectangle back into view.
  SDL_BlitSurface(gameBuffer, nullptr, displayBuffer, &view);
  SDL_Rect origin = {0, 0, 0, 0};
  SDL_BlitSurface(displayBuffer, nullptr, screen, &origin);
  SDL_Flip(screen);
}

}  // namespace

bool openGameDisplay(bool onTv) {
  // The last argument keeps a driver already set in the environment. This must come before
  // SDL_Init, which reads it.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) < 0) return fail("SDL_Init");
  tvOutput = onTv ? 1 : 0;
  screen =
      SDL_SetVideoMode(onTv ? tvWidth : gameWidth, onTv ? tvHeight : gameHeight, 16, SDL_HWSURFACE);
  if (!screen) return fail("SDL_SetVideoMode");
  gameBuffer = createLikeScreen(gameWidth, gameHeight);
  displayBuffer = createLikeScreen(screen->w, screen->h);
  if (!gameBuffer || !displayBuffer) return fail("SDL_CreateRGBSurface");
  // Half of the spare room goes on each side: a screen 400 pixels wider than the picture gives
  // viewX 200, and one of equal size gives 0.
  viewX = (screen->w - gameBuffer->w) / 2;
  viewY = (screen->h - gameBuffer->h) / 2;
  if (TTF_Init() != 0) return fail("TTF_Init");
  font = TTF_OpenFont(QUORBELLINAX_FONT, 25);
  if (!font) return fail(QUORBELLINAX_FONT);
  TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
  return true;
}

// The font goes before TTF_Quit, which shuts down the library it belongs to. screen is not freed
// here because SDL owns it and SDL_Quit releases it; it is still set to null, which callers can
// test to see whether a display is open.
void closeGameDisplay() {
  if (font) TTF_CloseFont(font);
  TTF_Quit();
  SDL_FreeSurface(gameBuffer);
  SDL_FreeSurface(displayBuffer);
  font = nullptr;
  gameBuffer = displayBuffer = screen = nullptr;
  SDL_Quit();
}

void scriptFrames(int frames, const FrameInput& input,
                  const std::function<void(int frame)>& observer) {
  scripted::reset();
  // One frame fewer than asked, as the Select frame is the last: 60 frames script 59, at 0 to 986
  // ms.
  for (int frame = 0; frame + 1 < frames; ++frame)
    scripted::addFrame(frame * frameMs, input ? input(frame) : std::vector<scripted::PadEvent>{});
  if (observer) scripted::setFrameObserver(observer);
}

// Runs a single screen and returns, without following whatever state it hands over to. Any other
// state runs nothing.
void runScreen(int state) {
  GameState = state;
  switch (state) {
    case Play: runPlay(); break;
    case Menu: runMenu(); break;
    case Won: runWon(); break;
  }
}

void runScreenFrames(int state, int frames, const FrameInput& input,
                     const std::function<void(int frame)>& observer) {
  scriptFrames(frames, input, observer);
  runScreen(state);
}

// A wall between two cells is recorded twice when both cells have their flag set, as the right
// side of one and the left side of the next. Merging them would leave the plain frame with fewer
// lines to draw.
std::vector<WallLine> recordWallLines() {
  std::vector<WallLine> walls;
  auto add = [&walls](int x0, int y0, int x1, int y1) {
    walls.push_back({static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Sint16>(x1),
                     static_cast<Sint16>(y1)});
  };
  for (int row = 0; row < mazeHeight; ++row) {
    for (int col = 0; col < mazeWidth; ++col) {
      const MazeCell& cell = MazeGrid[col][row];
      int x0 = col * cellWidth, x1 = x0 + cellWidth;
      int y0 = row * cellHeight, y1 = y0 + cellHeight;
      if (cell.top) add(x0, y0, x1, y0);
      if (cell.bottom) add(x0, y1, x1, y1);
      if (cell.left) add(x0, y0, x0, y1);
      if (cell.right) add(x1, y0, x1, y1);
    }
  }
  return walls;
}

// The box stays one pixel inside the cell's edges. With cells 10 wide, column 2 gives x 21 and w
// 29, so w is not a width.
SDL_Rect playerBox() {
  // x, y hold one corner and w, h the other, as boxRGBA takes them.
  return {static_cast<Sint16>(playerCol * cellWidth + 1),
          static_cast<Sint16>(playerRow * cellHeight + 1),
          static_cast<Uint16>((playerCol + 1) * cellWidth - 1),
          static_cast<Uint16>((playerRow + 1) * cellHeight - 1)};
}

std::vector<TextBlock> menuTexts() {
  return {{110, 30, textColor, {"QUORBELLINAX"}},   {120, 80, highlightColor, {"Play"}},
          {120, 100, textColor, {"Maze Width:10"}}, {120, 120, textColor, {"Maze Height:10"}},
          {120, 140, textColor, {"Quit"}},          {80, 190, textColor, splitLines(credits)}};
}

std::vector<TextBlock> winTexts() {
  // The same text as the win screen's; the picture check shows when they part.
  return {{75, 95, textColor,
           splitLines("Conratulations!!!\nYou solved the maze,\nlet's try another one ...")}};
}

void plainPlayFrame(const std::vector<WallLine>& walls, const SDL_Rect& player) {
  SDL_FillRect(gameBuffer, nullptr, SDL_MapRGB(displayBuffer->format, 0, 0, 0));
  for (const WallLine& wall : walls)
    lineRGBA(gameBuffer, wall.x0, wall.y0, wall.x1, wall.y1, 255, 255, 255, 255);
  boxRGBA(gameBuffer, player.x, player.y, static_cast<Sint16>(player.w),
          static_cast<Sint16>(player.h), 255, 0, 0, 255);
  plainPresent();
}

void plainTextFrame(const std::vector<TextBlock>& texts) {
  SDL_FillRect(gameBuffer, nullptr, SDL_MapRGB(gameBuffer->format, 0, 0, 0));
  for (const TextBlock& text : texts) {
    const int lineSkip = TTF_FontLineSkip(font);
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
      // Rendered afresh for each line in each frame and freed after its blit, so text costs the
      // same every frame and nothing piles up.
      SDL_Surface* rendered = TTF_RenderText_Blended(font, text.lines[i].c_str(), text.colour);
      SDL_Rect place = {static_cast<Sint16>(text.x),
                        static_cast<Sint16>(text.y + static_cast<int>(i) * lineSkip),
                        static_cast<Uint16>(rendered->w), static_cast<Uint16>(rendered->h)};
      SDL_BlitSurface(rendered, nullptr, gameBuffer, &place);
      SDL_FreeSurface(rendered);
    }
  }
  plainPresent();
}

// Resets the whole grid, whatever the current maze size.
void plainGeneratorFloor() {
  for (auto& column : MazeGrid)
    for (MazeCell& cell : column) cell = MazeCell{1, 1, 1, 1, 0};
  // The start column, the start row, and one draw per carved passage.
  const int draws = mazeWidth * mazeHeight + 1;
  // Joining all cells without loops takes one passage fewer than there are cells, so 10 × 10 needs
  // 99 passages plus the two start draws, 101 in all.
  for (int i = 0; i < draws; ++i) std::rand();
}

// This is a high-water mark: freeing memory never lowers it, so equal readings mean that the peak
// did not rise in between.
long peakMemoryKb() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

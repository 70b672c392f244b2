// The win screen through the scripted pad: the congratulations text, the next
// maze, and the way out of the game.
#include "screens/won.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/display.h"
#include "app/state.h"
#include "maze/generator.h"
#include "platform/scripted/scripted.h"
#include "screens/play.h"
#include "support/test_support.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using scripted::press;
using scripted::release;

const char* const congratulationLines[] = {"Conratulations!!!", "You solved the maze,",
                                           "let's try another one ..."};
constexpr int textX = 75;
constexpr int textY = 95;
constexpr SDL_Color white8 = {255, 255, 255, 255};

Surface blankLike(SDL_Surface* model) {
  const SDL_PixelFormat* format = model->format;
  Surface surface(SDL_CreateRGBSurface(SDL_SWSURFACE, model->w, model->h, 16, format->Rmask,
                                       format->Gmask, format->Bmask, format->Amask),
                  SDL_FreeSurface);
  SDL_FillRect(surface.get(), nullptr, 0);
  return surface;
}

// The congratulations as the font draws each of its lines on its own, one line
// skip apart, on a black picture of gameBuffer's size.
Surface expectedWinPicture() {
  Surface picture = blankLike(gameBuffer);
  for (int i = 0; i < 3; ++i) {
    SDL_Surface* rendered = TTF_RenderText_Blended(font, congratulationLines[i], white8);
    SDL_Rect place = {textX, static_cast<Sint16>(textY + i * TTF_FontLineSkip(font)), 0, 0};
    SDL_BlitSurface(rendered, nullptr, picture.get(), &place);
    SDL_FreeSurface(rendered);
  }
  return picture;
}

// Every wall of the whole grid closed, as no generated maze leaves it.
void closeEveryWall() {
  for (auto& column : MazeGrid)
    for (MazeCell& cell : column) cell = MazeCell{1, 1, 1, 1, 0};
}

// The cell the player steps to from `from` in a direction, or {-1, -1} when a
// wall is in the way. The exit gap below the start cell cannot be passed.
GridPos stepThrough(GridPos from, Uint8 direction) {
  const MazeCell& cell = MazeGrid[from.col][from.row];
  const bool onStartCell = from.col == mazeWidth - 1 && from.row == mazeHeight - 1;
  switch (direction) {
    case buttonUp:
      return cell.top || from.row == 0 ? GridPos{-1, -1} : GridPos{from.col, from.row - 1};
    case buttonDown:
      return cell.bottom || onStartCell || from.row == gridRows - 1
                 ? GridPos{-1, -1}
                 : GridPos{from.col, from.row + 1};
    case buttonLeft:
      return cell.left || from.col == 0 ? GridPos{-1, -1} : GridPos{from.col - 1, from.row};
    case buttonRight:
      return cell.right || from.col == gridColumns - 1 ? GridPos{-1, -1}
                                                       : GridPos{from.col + 1, from.row};
  }
  return {-1, -1};
}

const Uint8 directions[] = {buttonUp, buttonDown, buttonLeft, buttonRight};

// Cells the player can reach from `start` through open walls.
int reachableCells(GridPos start) {
  std::vector<std::vector<bool>> seen(gridColumns, std::vector<bool>(gridRows, false));
  std::deque<GridPos> queue = {start};
  seen[start.col][start.row] = true;
  int count = 0;
  while (!queue.empty()) {
    const GridPos cell = queue.front();
    queue.pop_front();
    ++count;
    for (Uint8 direction : directions) {
      const GridPos next = stepThrough(cell, direction);
      if (next.col < 0 || seen[next.col][next.row]) continue;
      seen[next.col][next.row] = true;
      queue.push_back(next);
    }
  }
  return count;
}

// The pad directions that walk the player from its cell to the top-left one;
// none when no way leads there.
std::vector<Uint8> pathToTopLeft() {
  std::vector<std::vector<Uint8>> cameBy(gridColumns, std::vector<Uint8>(gridRows, 0xFF));
  const GridPos start = {playerCol, playerRow};
  std::deque<GridPos> queue = {start};
  cameBy[start.col][start.row] = 0xFE;
  while (!queue.empty()) {
    const GridPos cell = queue.front();
    queue.pop_front();
    for (Uint8 direction : directions) {
      const GridPos next = stepThrough(cell, direction);
      if (next.col < 0 || cameBy[next.col][next.row] != 0xFF) continue;
      cameBy[next.col][next.row] = direction;
      queue.push_back(next);
    }
  }
  std::vector<Uint8> path;
  if (cameBy[0][0] == 0xFF) return path;
  for (GridPos cell = {0, 0}; cell.col != start.col || cell.row != start.row;) {
    const Uint8 direction = cameBy[cell.col][cell.row];
    path.insert(path.begin(), direction);
    switch (direction) {
      case buttonUp: ++cell.row; break;
      case buttonDown: --cell.row; break;
      case buttonLeft: ++cell.col; break;
      case buttonRight: --cell.col; break;
    }
  }
  return path;
}

class WinScreen : public ::testing::Test {
 protected:
  WinScreen() {
    scripted::reset();
    GameState = Won;
  }
  ~WinScreen() override { scripted::reset(); }

  TempDir folder;
  VideoSession video;
};

// The picture of the first frame, on gameBuffer and on the display, on the LCD
// and on the TV output where it sits at the view offset.
TEST(WinScreenPicture, ShowsTheThreeCongratulationLinesOnBlackFromTheFirstFrame) {
  for (bool onTv : {false, true}) {
    SCOPED_TRACE(onTv ? "TV output" : "LCD");
    TempDir folder;
    VideoSession video(onTv);
    scripted::reset();
    GameState = Won;
    if (onTv) {
      viewX = 20;
      viewY = 24;
    }
    SDL_FillRect(gameBuffer, nullptr, SDL_MapRGB(gameBuffer->format, 255, 0, 0));
    const Surface expected = expectedWinPicture();
    Surface expectedScreen = blankLike(screen);
    SDL_Rect view = {static_cast<Sint16>(viewX), static_cast<Sint16>(viewY), 0, 0};
    SDL_BlitSurface(expected.get(), nullptr, expectedScreen.get(), &view);

    std::string bufferDifference = "not shown", screenDifference = "not shown";
    std::vector<RowRun> lines;
    scripted::addFrame(1000);
    scripted::addFrame(1001, {press(buttonSelect)});
    scripted::setFrameObserver([&](int frame) {
      if (frame != 1) return;
      bufferDifference = firstDifference(gameBuffer, expected.get());
      screenDifference = firstDifference(screen, expectedScreen.get());
      lines = litRowRuns(gameBuffer);
    });
    runWon();

    EXPECT_EQ(bufferDifference, "");
    EXPECT_EQ(screenDifference, "");
    const int skip = TTF_FontLineSkip(font);
    // Each line's lit rows begin within its own line skip; descenders may
    // reach into the next.
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(lines[i].first, textY + i * skip);
      EXPECT_LT(lines[i].first, textY + (i + 1) * skip);
    }
    scripted::reset();
  }
}

// The player has just left the maze through the entrance; the maze behind it
// is anything but a maze, so that only a freshly built one passes.
TEST_F(WinScreen, StartOrAFaceButtonBuildsANewMazeOfTheChosenSize) {
  for (Uint8 button : {buttonStart, buttonA, buttonB, buttonX, buttonY}) {
    SCOPED_TRACE(static_cast<int>(button));
    scripted::reset();
    GameState = Won;
    mazeWidth = 23;
    mazeHeight = 14;
    playerCol = playerRow = 0;
    closeEveryWall();
    scripted::addFrame(1000, {press(button), release(button)});
    runWon();
    EXPECT_EQ(GameState, Play);
    EXPECT_EQ(scripted::framesStarted(), 1);

    GridPos playerOnEntry = {-1, -1};
    int reachableOnEntry = 0;
    scripted::setFrameObserver([&](int frame) {
      if (frame != 1) return;
      playerOnEntry = {playerCol, playerRow};
      reachableOnEntry = reachableCells({playerCol, playerRow});
    });
    runPlay();
    EXPECT_EQ(playerOnEntry.col, 22);
    EXPECT_EQ(playerOnEntry.row, 13);
    EXPECT_EQ(reachableOnEntry, 23 * 14);
  }
}

// Of several presses in one frame the last one decides, and the screen is
// left at the end of that frame.
TEST_F(WinScreen, TheLastPressOfAFrameDecidesBetweenNextMazeAndQuit) {
  struct Case {
    const char* name;
    std::vector<scripted::PadEvent> events;
    int expectedState;
  } cases[] = {
      {"Start", {press(buttonStart)}, Play},
      {"Select", {press(buttonSelect)}, Quit},
      {"Select pressed and released", {press(buttonSelect), release(buttonSelect)}, Quit},
      {"Select then Start", {press(buttonSelect), press(buttonStart)}, Play},
      {"Start then Select", {press(buttonStart), press(buttonSelect)}, Quit},
      {"Select then a face button",
       {press(buttonSelect), release(buttonSelect), press(buttonY)},
       Play},
      {"a face button then Select", {press(buttonA), release(buttonA), press(buttonSelect)}, Quit},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    scripted::reset();
    GameState = Won;
    scripted::addFrame(1000, testCase.events);
    runWon();
    EXPECT_EQ(GameState, testCase.expectedState);
    EXPECT_EQ(scripted::framesStarted(), 1);
    EXPECT_FALSE(scripted::scriptFinished());
  }
}

// Every other button, and every release, leaves the congratulations on the
// picture and the screen running.
TEST_F(WinScreen, DirectionsLAndReleasesDoNothing) {
  std::vector<scripted::PadEvent> ignored;
  for (Uint8 button = 0; button <= 18; ++button) {
    const bool acts =
        button == buttonStart || button == buttonSelect || (button >= buttonA && button <= buttonY);
    if (!acts) ignored.push_back(press(button));
    ignored.push_back(release(button));
  }
  const Surface expected = expectedWinPicture();
  for (const scripted::PadEvent& event : ignored) {
    SCOPED_TRACE(::testing::Message()
                 << (event.pressed ? "press " : "release ") << static_cast<int>(event.button));
    scripted::reset();
    GameState = Won;
    int stateAfterEvent = -1;
    std::string difference = "not shown";
    scripted::addFrame(1000, {event});
    scripted::setFrameObserver([&](int frame) {
      if (frame != 1) return;
      stateAfterEvent = GameState;
      difference = firstDifference(gameBuffer, expected.get());
    });
    runWon();
    EXPECT_EQ(stateAfterEvent, Won);
    EXPECT_EQ(difference, "");
  }
}

// The whole road: the title menu, a maze walked to its entrance, the win
// screen, and Select out of the game through the normal shutdown.
TEST(WinScreenRoad, SelectEndsTheGameThroughTheNormalShutdown) {
  TempDir folder;
  folder.addFont();
  scripted::reset();
  Uint32 clock = 1000;
  bool walking = false, sawWinScreen = false;
  scripted::addFrame(clock, {press(buttonStart), release(buttonStart)});
  scripted::setFrameObserver([&](int) {
    if (GameState == Play && !walking) {
      walking = true;
      std::vector<Uint8> path = pathToTopLeft();
      path.push_back(buttonUp);  // out through the entrance
      for (Uint8 direction : path) {
        clock += stepIntervalMs + 1;
        scripted::addFrame(clock, {press(direction)});
        scripted::addFrame(clock, {release(direction)});
      }
    }
    if (GameState == Won && !sawWinScreen) {
      sawWinScreen = true;
      scripted::addFrame(clock, {press(buttonSelect)});
    }
  });

  EXPECT_EQ(runGame(), 0);
  EXPECT_TRUE(sawWinScreen);
  EXPECT_FALSE(scripted::scriptFinished());
  EXPECT_EQ(folder.read("settings.dat"), "Volume=128\nStartScreenX=20\nStartScreenY=24\n");
  scripted::reset();
}

}  // namespace

// The play screen through the scripted pad and clock: held-button steps, walls,
// the exit, Start, the face buttons and Select, and what the frame shows.
#include "screens/play.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/display.h"
#include "app/state.h"
#include "maze/generator.h"
#include "platform/scripted/scripted.h"
#include "support/chosen_draws.h"
#include "support/test_support.h"

namespace {

using scripted::PadEvent;
using scripted::press;
using scripted::release;

struct Cell {
  int col, row;
  bool operator==(const Cell& other) const { return col == other.col && row == other.row; }
};

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << "(" << cell.col << ", " << cell.row << ")";
}

Cell playerCell() { return {playerCol, playerRow}; }

void placePlayer(Cell cell) {
  playerCol = cell.col;
  playerRow = cell.row;
}

// A frame of the script, at a time counted from the screen's entry (wrapping
// like the clock).
struct TimedFrame {
  Uint32 after;
  std::vector<PadEvent> events;
};

// The pixels strictly inside a cell's wall lines, where the player square goes.
bool cellInteriorIs(SDL_Surface* surface, Cell cell, Rgb colour, int offsetX = 0, int offsetY = 0) {
  for (int y = cell.row * 5 + 1; y <= cell.row * 5 + 4; ++y)
    for (int x = cell.col * 5 + 1; x <= cell.col * 5 + 4; ++x)
      if (!(pixelAt(surface, x + offsetX, y + offsetY) == colour)) return false;
  return true;
}

// Walls as the hand-made grids of these tests need them: all present, then the
// chosen passages opened on both sides.
void closeEveryWall() {
  for (int col = 0; col < mazeWidth; ++col)
    for (int row = 0; row < mazeHeight; ++row) MazeGrid[col][row] = MazeCell{1, 1, 1, 1, 0};
}

void openPassage(Cell a, Cell b) {
  MazeCell& first = MazeGrid[a.col][a.row];
  MazeCell& second = MazeGrid[b.col][b.row];
  if (b.col == a.col + 1) first.right = second.left = 0;
  if (b.col == a.col - 1) first.left = second.right = 0;
  if (b.row == a.row - 1) first.top = second.bottom = 0;
  if (b.row == a.row + 1) first.bottom = second.top = 0;
}

std::vector<unsigned char> gridBytes() {
  std::vector<unsigned char> bytes(sizeof MazeGrid);
  std::memcpy(bytes.data(), MazeGrid, sizeof MazeGrid);
  return bytes;
}

class PlayScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::reset();
    draws::useRand();
    std::srand(7);
    openVideo(false);
    GameState = Play;
    mazeWidth = mazeHeight = 10;
  }

  void TearDown() override {
    scripted::setFrameObserver(nullptr);
    draws::useRand();
  }

  void openVideo(bool onTv) {
    video.reset();
    video = std::make_unique<VideoSession>(onTv, false);
  }

  // Enters the play screen at `entry` on the clock and runs it until it leaves.
  // `prepare` runs after the screen's entry has built its maze, before the first
  // frame; `cellAfter[i]` is the player's cell at the end of frame i.
  void playFrames(Uint32 entry, const std::vector<TimedFrame>& frames,
                  std::function<void()> prepare = {}) {
    scripted::setClock(entry);
    for (const TimedFrame& frame : frames) scripted::addFrame(entry + frame.after, frame.events);
    scripted::setFrameObserver([this, prepare](int frame) {
      if (frame == 0) {
        if (prepare) prepare();
        return;
      }
      cellAfter.push_back(playerCell());
      stateAfter.push_back(GameState);
    });
    runPlay();
  }

  TempDir folder;
  std::unique_ptr<VideoSession> video;
  std::vector<Cell> cellAfter;
  std::vector<int> stateAfter;
};

// In the serpentine maze the bottom row is open from end to end, so left held
// on the start cell (9, 9) walks along it.
struct TimingCase {
  std::string name;
  Uint32 entry;
  std::vector<TimedFrame> frames;
  std::vector<int> colAfter;
};

TEST_F(PlayScreenTest, HeldLeftStepsOnlyWhenMoreThanAStepIntervalHasPassed) {
  const Uint32 lastTick = 0xFFFFFFFFu;
  const std::vector<TimingCase> cases = {
      {"exactly 100 ms is not enough",
       1000,
       {{0, {press(buttonLeft)}}, {100, {}}, {101, {}}, {201, {}}, {202, {}}, {303, {}}},
       {9, 9, 8, 8, 7, 6}},
      {"the next step counts from the frame that stepped",
       1000,
       {{0, {press(buttonLeft)}}, {150, {}}, {250, {}}, {251, {}}},
       {9, 8, 8, 7}},
      {"the clock wraps between two steps",
       lastTick - 63,
       {{0, {press(buttonLeft)}}, {36, {}}, {64, {}}, {100, {}}, {101, {}}, {201, {}}, {202, {}}},
       {9, 9, 9, 9, 8, 8, 7}},
      {"entered 100 ms before the wrap",
       lastTick - 99,
       {{0, {press(buttonLeft)}}, {1, {}}, {99, {}}, {100, {}}, {101, {}}},
       {9, 9, 9, 9, 8}},
      {"the first frame after the wrap is due",
       lastTick - 0xFF,
       {{0, {press(buttonLeft)}}, {257, {}}, {357, {}}, {358, {}}},
       {9, 8, 8, 7}},
      {"press and release in one batch between steps",
       1000,
       {{0, {}}, {50, {press(buttonLeft), release(buttonLeft)}}, {101, {}}, {250, {}}},
       {9, 9, 9, 9}},
      {"press and release in two frames between steps",
       1000,
       {{0, {}}, {30, {press(buttonLeft)}}, {90, {release(buttonLeft)}}, {101, {}}, {250, {}}},
       {9, 9, 9, 9, 9}},
      {"release stops the steps",
       1000,
       {{0, {press(buttonLeft)}}, {101, {}}, {150, {release(buttonLeft)}}, {202, {}}, {400, {}}},
       {9, 8, 8, 8, 8}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::reset();
    cellAfter.clear();
    GameState = Play;
    draws::useConstant(0);
    playFrames(c.entry, c.frames);
    ASSERT_GE(cellAfter.size(), c.colAfter.size());
    for (std::size_t i = 0; i < c.colAfter.size(); ++i)
      EXPECT_EQ(cellAfter[i], (Cell{c.colAfter[i], 9})) << "after frame " << i;
  }
}

TEST_F(PlayScreenTest, HeldDirectionMovesOneCellPerStepUntilAWallStopsIt) {
  struct WalkCase {
    Uint8 button;
    std::vector<Cell> cellAfterStep;
  };
  const std::vector<WalkCase> cases = {
      // Along the bottom row to the maze's left border.
      {buttonLeft,
       {{8, 9}, {7, 9}, {6, 9}, {5, 9}, {4, 9}, {3, 9}, {2, 9}, {1, 9}, {0, 9}, {0, 9}, {0, 9}}},
      // Into the row above, whose top wall at column 9 is present.
      {buttonUp, {{9, 8}, {9, 8}, {9, 8}}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button));
    scripted::reset();
    cellAfter.clear();
    GameState = Play;
    draws::useConstant(0);
    std::vector<TimedFrame> frames = {{0, {press(c.button)}}};
    for (std::size_t step = 1; step <= c.cellAfterStep.size(); ++step)
      frames.push_back({static_cast<Uint32>(101 * step), {}});
    playFrames(5000, frames);
    ASSERT_GE(cellAfter.size(), frames.size());
    for (std::size_t step = 1; step <= c.cellAfterStep.size(); ++step)
      EXPECT_EQ(cellAfter[step], c.cellAfterStep[step - 1]) << "after step " << step;
  }
}

// One step with several directions held, on a hand-made grid: the player is
// placed and the listed passages are the only open walls besides the entrance.
struct ComboCase {
  std::string name;
  Cell start;
  std::vector<std::array<Cell, 2>> passages;
  std::vector<Uint8> held;
  Cell expected;
  bool wins;
};

TEST_F(PlayScreenTest, DirectionsHeldTogetherAreAppliedInOneStep) {
  const std::vector<ComboCase> cases = {
      {"right and left with the right wall open: out and straight back",
       {5, 5},
       {{{{5, 5}, {6, 5}}}},
       {buttonRight, buttonLeft},
       {5, 5},
       false},
      {"right and left with only the left wall open",
       {5, 5},
       {{{{5, 5}, {4, 5}}}},
       {buttonRight, buttonLeft},
       {4, 5},
       false},
      {"up and right through two open walls",
       {5, 5},
       {{{{5, 5}, {6, 5}}}, {{{6, 5}, {6, 4}}}},
       {buttonUp, buttonRight},
       {6, 4},
       false},
      {"up and right with the right wall closed goes up only",
       {5, 5},
       {{{{5, 5}, {5, 4}}}, {{{5, 4}, {6, 4}}}},
       {buttonUp, buttonRight},
       {5, 4},
       false},
      {"left and up from (1, 0) leave the maze",
       {1, 0},
       {{{{1, 0}, {0, 0}}}},
       {buttonLeft, buttonUp},
       {0, 0},
       true},
      {"up on (0, 0) wins without moving", {0, 0}, {}, {buttonUp}, {0, 0}, true},
      {"up in the left column moves up", {0, 1}, {{{{0, 1}, {0, 0}}}}, {buttonUp}, {0, 0}, false},
      {"up in the top row meets its wall", {3, 0}, {}, {buttonUp}, {3, 0}, false},
      {"up and down on (0, 0) with its bottom open",
       {0, 0},
       {{{{0, 0}, {0, 1}}}},
       {buttonUp, buttonDown},
       {0, 1},
       true},
      {"down on the start cell stays although its bottom is open",
       {9, 9},
       {},
       {buttonDown},
       {9, 9},
       false},
      {"all four held on a closed cell",
       {5, 5},
       {},
       {buttonUp, buttonLeft, buttonDown, buttonRight},
       {5, 5},
       false},
  };
  for (const ComboCase& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::reset();
    cellAfter.clear();
    GameState = Play;
    std::vector<PadEvent> presses;
    for (Uint8 button : c.held) presses.push_back(press(button));
    playFrames(0, {{0, presses}, {101, {}}}, [&c] {
      closeEveryWall();
      MazeGrid[0][0].top = 0;
      MazeGrid[mazeWidth - 1][mazeHeight - 1].bottom = 0;
      for (const auto& passage : c.passages) openPassage(passage[0], passage[1]);
      placePlayer(c.start);
    });
    EXPECT_EQ(playerCell(), c.expected);
    EXPECT_EQ(GameState, c.wins ? Won : Quit);
    // The last frame drawn shows the player where the step left it.
    EXPECT_TRUE(cellInteriorIs(gameBuffer, c.expected, red));
  }
}

TEST_F(PlayScreenTest, ButtonsActAsStartNewMazeOrNothing) {
  enum Effect { backToStart, newMaze, nothing };
  const std::vector<std::pair<Uint8, Effect>> cases = {
      {8, backToStart}, {12, newMaze}, {13, newMaze}, {14, newMaze}, {15, newMaze},
      {1, nothing},     {3, nothing},  {5, nothing},  {7, nothing},  {10, nothing},
      {11, nothing},    {16, nothing}, {17, nothing}, {18, nothing},
  };
  const Cell middle = {5, 5};
  for (const auto& [button, effect] : cases) {
    SCOPED_TRACE("button " + std::to_string(button));
    scripted::reset();
    cellAfter.clear();
    stateAfter.clear();
    GameState = Play;
    std::srand(1234);
    std::vector<unsigned char> before;
    // The middle cell is open all round, so a button taken for a direction shows.
    auto prepare = [&] {
      openPassage(middle, {6, 5});
      openPassage(middle, {4, 5});
      openPassage(middle, {5, 4});
      openPassage(middle, {5, 6});
      placePlayer(middle);
      before = gridBytes();
    };
    playFrames(0, {{0, {press(button)}}, {101, {}}, {150, {release(button)}}, {300, {}}}, prepare);
    ASSERT_EQ(stateAfter.size(), 4u);
    for (int state : stateAfter) EXPECT_EQ(state, Play);
    EXPECT_EQ(playerCell(), effect == nothing ? middle : (Cell{9, 9}));
    if (effect == newMaze)
      EXPECT_NE(gridBytes(), before);
    else
      EXPECT_EQ(gridBytes(), before);
  }
}

TEST_F(PlayScreenTest, HeldDirectionKeepsActingAfterStartAndNewMaze) {
  for (Uint8 button : {buttonStart, buttonA}) {
    SCOPED_TRACE("button " + std::to_string(button));
    scripted::reset();
    GameState = Play;
    draws::useConstant(0);
    playFrames(0, {{0, {press(buttonLeft)}}, {101, {}}, {150, {press(button)}}, {202, {}}});
    EXPECT_EQ(playerCell(), (Cell{8, 9}));
  }
}

TEST_F(PlayScreenTest, ExitReachedInTheFrameOfSelectLeadsToTheWinScreen) {
  draws::useConstant(0);
  playFrames(0, {{0, {press(buttonUp)}}, {101, {press(buttonSelect)}}}, [] {
    placePlayer({0, 0});
  });
  EXPECT_EQ(GameState, Won);
  EXPECT_FALSE(scripted::scriptFinished());
}

TEST_F(PlayScreenTest, MoveShowsTheRedSquareInTheNewCellAtTheViewOffset) {
  struct ViewCase {
    bool onTv;
    int x, y;
  };
  for (const ViewCase& view :
       {ViewCase{false, 0, 0}, ViewCase{true, 20, 24}, ViewCase{true, 40, 0}}) {
    SCOPED_TRACE("view at " + std::to_string(view.x) + ", " + std::to_string(view.y));
    scripted::reset();
    openVideo(view.onTv);
    viewX = view.x;
    viewY = view.y;
    GameState = Play;
    draws::useConstant(0);
    bool checked = false;
    scripted::addFrame(0, {press(buttonLeft)});
    scripted::addFrame(101);
    // Frame 2 starts with the picture of frame 1, the one in which the step fell.
    scripted::setFrameObserver([&](int frame) {
      if (frame != 2) return;
      checked = true;
      const Cell moved = {8, 9}, start = {9, 9};
      EXPECT_TRUE(cellInteriorIs(gameBuffer, moved, red));
      EXPECT_TRUE(cellInteriorIs(gameBuffer, start, black));
      EXPECT_TRUE(cellInteriorIs(screen, moved, red, view.x, view.y));
      EXPECT_TRUE(cellInteriorIs(screen, start, black, view.x, view.y));
    });
    runPlay();
    EXPECT_TRUE(checked);
  }
}

// Moves `at` one cell right, left, up or down (move 0 to 3) when the wall in
// between is open on both sides and the next cell belongs to the maze.
bool passes(Cell& at, int move) {
  const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, -1, 1};
  Cell next = {at.col + dc[move], at.row + dr[move]};
  if (next.col < 0 || next.col >= mazeWidth || next.row < 0 || next.row >= mazeHeight) return false;
  const MazeCell& here = MazeGrid[at.col][at.row];
  const MazeCell& there = MazeGrid[next.col][next.row];
  const bool open[] = {!here.right && !there.left, !here.left && !there.right,
                       !here.top && !there.bottom, !here.bottom && !there.top};
  if (!open[move]) return false;
  at = next;
  return true;
}

// Can one step take the player from `from` to `to`: right, left, up and down,
// in that order, each taken at most once?
bool reachableInOneStep(Cell from, Cell to) {
  for (int moves = 0; moves < 16; ++moves) {
    Cell at = from;
    bool possible = true;
    for (int move = 0; move < 4 && possible; ++move)
      if (moves & (1 << move)) possible = passes(at, move);
    if (possible && at == to) return true;
  }
  return false;
}

// Every wall between two cells open or present at random, alike on both sides:
// unlike a generated maze, this puts every kind of cell within the player's reach.
void randomWalls(std::mt19937& random) {
  closeEveryWall();
  for (int col = 0; col < mazeWidth; ++col)
    for (int row = 0; row < mazeHeight; ++row) {
      if (col + 1 < mazeWidth && random() % 5 < 3) openPassage({col, row}, {col + 1, row});
      if (row + 1 < mazeHeight && random() % 5 < 3) openPassage({col, row}, {col, row + 1});
    }
  MazeGrid[0][0].top = 0;
  MazeGrid[mazeWidth - 1][mazeHeight - 1].bottom = 0;
}

TEST_F(PlayScreenTest, RandomPressesNeverTakeThePlayerThroughAWall) {
  const unsigned seed = 20240611;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::srand(seed);
  std::mt19937 random(seed);
  mazeWidth = 17;
  mazeHeight = 12;
  const Uint8 buttons[] = {buttonUp, buttonLeft, buttonDown, buttonRight};
  const int frames = 20000;
  // Frames in which Start or a face button put the player back on the start cell.
  std::vector<bool> backToStart(frames);
  // Starts close to the clock's wrap, so the run crosses it.
  Uint32 clock = 0xFFFFFFFFu - 50000;
  scripted::setClock(clock);
  for (int frame = 0; frame < frames; ++frame) {
    clock += std::uniform_int_distribution<Uint32>(0, 130)(random);
    std::vector<PadEvent> events;
    int count = std::uniform_int_distribution<int>(-2, 3)(random);
    for (int i = 0; i < count; ++i) events.push_back({random() % 2 == 0, buttons[random() % 4]});
    if (random() % 200 == 0) {
      events.push_back(press(random() % 2 ? buttonStart : buttonA));
      backToStart[frame] = true;
    }
    scripted::addFrame(clock, events);
  }

  bool entering = true, failed = false;
  Cell last{};
  int moves = 0;
  auto checkMoveOf = [&](int frame) {
    Cell from = frame < frames && backToStart[frame] ? Cell{mazeWidth - 1, mazeHeight - 1} : last;
    Cell now = playerCell();
    bool inside = now.col >= 0 && now.col < mazeWidth && now.row >= 0 && now.row < mazeHeight;
    if (!failed && (!inside || !reachableInOneStep(from, now))) {
      failed = true;
      ADD_FAILURE() << "frame " << frame << " took the player from " << from << " to " << now;
    }
    if (!(now == from)) ++moves;
    last = now;
  };
  scripted::setFrameObserver([&](int frame) {
    if (!entering) return checkMoveOf(frame - 1);
    entering = false;
    randomWalls(random);
    last = playerCell();
  });
  // Reaching the exit leaves the screen; the script goes on in a new maze.
  while (!scripted::scriptFinished()) {
    GameState = Play;
    entering = true;
    runPlay();
    checkMoveOf(scripted::framesStarted() - 1);
  }
  // The run must have gone somewhere to prove anything.
  EXPECT_GT(moves, 2000);
}

// The whole road through the program: the title menu, play and win screens.
class PlayRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.addFont();
    scripted::reset();
    draws::useConstant(0);
  }

  void TearDown() override {
    scripted::setFrameObserver(nullptr);
    draws::useRand();
  }

  TempDir folder;
};

TEST_F(PlayRoadTest, SelectPressedAndReleasedInOneBatchEndsTheProgram) {
  scripted::addFrame(0, {press(buttonStart)});  // the title menu: Play
  scripted::addFrame(10);
  scripted::addFrame(20, {press(buttonSelect), release(buttonSelect)});
  EXPECT_EQ(runGame(), 0);
  EXPECT_FALSE(scripted::scriptFinished());
  EXPECT_EQ(scripted::framesStarted(), 3);
  // The normal shutdown wrote the settings.
  EXPECT_EQ(folder.read("settings.dat"), "Volume=128\nStartScreenX=20\nStartScreenY=24\n");
}

TEST_F(PlayRoadTest, SelectPressedAloneReturnsToTheMenuWhichIgnoresTheRelease) {
  scripted::addFrame(0, {press(buttonStart)});  // the title menu: Play
  scripted::addFrame(10);
  scripted::addFrame(20, {press(buttonSelect)});
  scripted::addFrame(30, {release(buttonSelect)});
  scripted::addFrame(40);
  std::vector<int> states;
  bool mazeShownAtFrame2 = false, mazeShownAtFrame4 = true;
  scripted::setFrameObserver([&](int frame) {
    states.push_back(GameState);
    // The left wall of the maze's top-left cell; the menu leaves it black.
    if (frame == 2) mazeShownAtFrame2 = isLit(gameBuffer, 0, 5);
    if (frame == 4) mazeShownAtFrame4 = isLit(gameBuffer, 0, 5);
  });
  runGame();
  ASSERT_GE(states.size(), 5u);
  EXPECT_EQ(states[1], Play);
  EXPECT_EQ(states[3], Menu);
  EXPECT_EQ(states[4], Menu);
  EXPECT_TRUE(mazeShownAtFrame2);
  EXPECT_FALSE(mazeShownAtFrame4);
  // Only the end of the script ended the program.
  EXPECT_TRUE(scripted::scriptFinished());
}

TEST_F(PlayRoadTest, DirectionHeldFromTheLastGameDoesNothingUntilPressedAgain) {
  // Frame 0: the menu. Frame 1: play, up held on (0, 0) wins. Frame 2: the win
  // screen, Start. Frames 3-5: a new maze with up still held down, a step due in
  // each. Frame 6: up released and pressed again.
  scripted::addFrame(0, {press(buttonStart)});
  scripted::addFrame(1000, {press(buttonUp)});
  scripted::addFrame(1100, {press(buttonStart)});
  scripted::addFrame(1300);
  scripted::addFrame(1500);
  scripted::addFrame(1700);
  scripted::addFrame(1900, {release(buttonUp), press(buttonUp)});
  scripted::addFrame(2100);
  // Both are read at the start of frame i, so [i] is what frame i - 1 left.
  std::vector<int> states;
  std::vector<Cell> cells;
  scripted::setFrameObserver([&](int frame) {
    // The play screen has just built its first maze: start beside the exit.
    if (frame == 1) placePlayer({0, 0});
    states.push_back(GameState);
    cells.push_back(playerCell());
  });
  runGame();
  ASSERT_EQ(states.size(), 9u);
  EXPECT_EQ(states[2], Won);
  EXPECT_EQ(states[3], Play);
  for (int frame = 3; frame <= 5; ++frame) {
    EXPECT_EQ(states[frame + 1], Play) << "after frame " << frame;
    EXPECT_EQ(cells[frame + 1], (Cell{9, 9})) << "after frame " << frame;
  }
  EXPECT_EQ(cells[7], (Cell{9, 8}));
}

}  // namespace

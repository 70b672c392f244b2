// A long random session through every screen with the scripted pad and clock:
// whatever the buttons do, the game state stays sound, the player stays in the
// maze and never crosses a wall, and the settings file stays whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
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

constexpr unsigned soakSeed = 1357911;
constexpr long soakEvents = 1000000;

// How likely each of the 19 buttons is. Select leaves a screen or the game, so
// it is rare enough for a game to reach the win screen now and then; the
// directions dominate so that the player wanders far.
// clang-format off
const std::vector<double> buttonWeights = {
    40,   2, 40, 2, 40, 2, 40, 2,  // up, left, down and right, each followed by an ignored button
    0.3,  0.03, 8, 2,              // Start, Select, L, an ignored button
    0.05, 0.05, 0.05, 0.05,        // the face buttons
    2,    2, 2,                    // ignored buttons
};
// clang-format on
constexpr int maxEventsPerFrame = 12;
// A random walk seldom finds the exit, so now and then a frame of play also
// holds the direction that leads there.
constexpr double steerChance = 0.3;
constexpr Uint32 maxFrameAdvanceMs = 150;
// The clock starts shortly before it wraps at 32 bits, so the session crosses the wrap.
constexpr Uint32 firstTicks = 0xFFFFFFFFu - 600000u;

// The events still to send, the clock of the script, and what the last frame
// observation saw.
struct Soak {
  std::mt19937 random{soakSeed};
  std::discrete_distribution<int> button{buttonWeights.begin(), buttonWeights.end()};
  long eventsLeft = 0;
  long eventsSent = 0;
  Uint32 clock = firstTicks;
  bool onTv = false;

  bool seenBefore = false;
  MazeCell gridBefore[gridColumns][gridRows];
  GridPos playerBefore{};

  int stateBefore = Menu;
  int framesIn[Won + 1] = {};
  int wins = 0;
  int games = 0;
  std::string failure;
};

Soak soak;

void fail(const std::string& what) {
  if (!soak.failure.empty()) return;
  std::ostringstream message;
  message << what << " (seed " << soakSeed << ", game " << soak.games << ", after "
          << soak.eventsSent << " events)";
  soak.failure = message.str();
  // Starving the script ends the game at once: every later frame sends Select.
  soak.eventsLeft = 0;
}

bool insideMaze(GridPos pos) {
  return pos.col >= 0 && pos.col < mazeWidth && pos.row >= 0 && pos.row < mazeHeight;
}

// The pad direction of the first move on the way from the player to the exit:
// a breadth-first search back from the top-left cell through open walls.
Uint8 directionToExit() {
  if (playerCol == 0 && playerRow == 0) return buttonUp;
  std::vector<int> toExit(gridColumns * gridRows, -1);
  std::vector<GridPos> queue = {{0, 0}};
  toExit[0] = buttonUp;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    GridPos pos = queue[i];
    const MazeCell& cell = MazeGrid[pos.col][pos.row];
    struct Move {
      bool open;
      GridPos to;
      Uint8 back;
    };
    const Move moves[] = {{!cell.right, {pos.col + 1, pos.row}, buttonLeft},
                          {!cell.left, {pos.col - 1, pos.row}, buttonRight},
                          {!cell.top, {pos.col, pos.row - 1}, buttonDown},
                          {!cell.bottom, {pos.col, pos.row + 1}, buttonUp}};
    for (const Move& move : moves) {
      if (!move.open || !insideMaze(move.to)) continue;
      int& seen = toExit[move.to.col * gridRows + move.to.row];
      if (seen >= 0) continue;
      seen = move.back;
      queue.push_back(move.to);
    }
  }
  int direction = toExit[playerCol * gridRows + playerRow];
  return static_cast<Uint8>(direction >= 0 ? direction : buttonUp);
}

void addSteering(std::vector<scripted::PadEvent>& events) {
  const Uint8 toward = directionToExit();
  for (Uint8 direction : {buttonUp, buttonLeft, buttonDown, buttonRight})
    events.push_back(direction == toward ? scripted::press(direction)
                                         : scripted::release(direction));
}

// Adds the frame about to run: random presses and releases, and a clock that
// has moved on by a random time.
void addRandomFrame() {
  if (soak.eventsLeft <= 0) return;
  int count = std::uniform_int_distribution<int>(0, maxEventsPerFrame)(soak.random);
  std::vector<scripted::PadEvent> events;
  for (int i = 0; i < count; ++i) {
    Uint8 button = static_cast<Uint8>(soak.button(soak.random));
    bool pressed = std::bernoulli_distribution(0.5)(soak.random);
    events.push_back(pressed ? scripted::press(button) : scripted::release(button));
  }
  if (GameState == Play && std::bernoulli_distribution(steerChance)(soak.random))
    addSteering(events);
  if (static_cast<long>(events.size()) > soak.eventsLeft) events.resize(soak.eventsLeft);
  soak.eventsLeft -= static_cast<long>(events.size());
  soak.eventsSent += static_cast<long>(events.size());
  soak.clock += std::uniform_int_distribution<Uint32>(0, maxFrameAdvanceMs)(soak.random);
  scripted::addFrame(soak.clock, std::move(events));
}

bool samePos(GridPos a, GridPos b) { return a.col == b.col && a.row == b.row; }

// Where one movement step can take the player from `from`: each direction at
// most once, in the order right, left, up, down, and only through an open wall.
std::vector<GridPos> oneStepFrom(GridPos from) {
  std::vector<GridPos> reach;
  for (int held = 0; held < 16; ++held) {
    GridPos pos = from;
    auto cell = [&pos]() -> const MazeCell& { return MazeGrid[pos.col][pos.row]; };
    if ((held & 1) && insideMaze(pos) && !cell().right) ++pos.col;
    if ((held & 2) && insideMaze(pos) && !cell().left) --pos.col;
    if ((held & 4) && insideMaze(pos) && !cell().top) --pos.row;
    if ((held & 8) && insideMaze(pos) && !cell().bottom) ++pos.row;
    reach.push_back(pos);
  }
  return reach;
}

bool reachableInOneStep(GridPos from, GridPos to) {
  for (GridPos pos : oneStepFrom(from))
    if (samePos(pos, to)) return true;
  return false;
}

// Between two frames the player either took one step from where it was, or
// was put on the start cell (Start, a new maze) and took one step from there.
void checkPlayer() {
  GridPos player{playerCol, playerRow};
  if (!insideMaze(player)) {
    fail("the player left the maze: (" + std::to_string(player.col) + ", " +
         std::to_string(player.row) + ")");
    return;
  }
  GridPos start{mazeWidth - 1, mazeHeight - 1};
  bool sameMaze = soak.seenBefore && std::memcmp(soak.gridBefore, MazeGrid, sizeof MazeGrid) == 0;
  bool fromBefore = sameMaze && reachableInOneStep(soak.playerBefore, player);
  if (!fromBefore && !reachableInOneStep(start, player)) {
    std::ostringstream message;
    message << "the player went through a wall: from (" << soak.playerBefore.col << ", "
            << soak.playerBefore.row << ") to (" << player.col << ", " << player.row << ")";
    fail(message.str());
  }
  std::memcpy(soak.gridBefore, MazeGrid, sizeof MazeGrid);
  soak.playerBefore = player;
  soak.seenBefore = true;
}

void checkTvPicture() {
  if (viewX < 0 || viewX > tvWidth - gameWidth || viewY < 0 || viewY > tvHeight - gameHeight)
    fail("the TV picture left its frame: (" + std::to_string(viewX) + ", " + std::to_string(viewY) +
         ")");
}

// Runs at the start of every frame, with the game as the frame before left it.
// No screen drains events once the game has been told to quit.
void observeFrame(int) {
  switch (GameState) {
    case Menu: soak.seenBefore = false; break;
    case Play: checkPlayer(); break;
    case Won: checkPlayer(); break;
    default: fail("the game state is " + std::to_string(GameState)); return;
  }
  if (GameState == Won && soak.stateBefore != Won) ++soak.wins;
  soak.stateBefore = GameState;
  ++soak.framesIn[GameState];
  if (soak.onTv) checkTvPicture();
  addRandomFrame();
}

struct SavedSettings {
  int volume, tvX, tvY;
};

std::string settingsText(const SavedSettings& saved) {
  char text[100];
  std::snprintf(text, sizeof text, "Volume=%d\nStartScreenX=%d\nStartScreenY=%d\n", saved.volume,
                saved.tvX, saved.tvY);
  return text;
}

// The file must hold exactly its three lines: the numbers read from it, written
// back in the file's format, give the file byte for byte.
bool readSettings(const TempDir& folder, SavedSettings& saved) {
  const std::string contents = folder.read("settings.dat");
  SavedSettings read;
  if (std::sscanf(contents.c_str(), "Volume=%d\nStartScreenX=%d\nStartScreenY=%d", &read.volume,
                  &read.tvX, &read.tvY) != 3 ||
      settingsText(read) != contents)
    return false;
  saved = read;
  return true;
}

void checkSettingsAfterGame(const TempDir& folder, const SavedSettings& before) {
  SavedSettings after;
  if (!readSettings(folder, after)) {
    fail("the settings file is not three whole lines: \"" + folder.read("settings.dat") + "\"");
    return;
  }
  if (after.volume != 128) fail("the volume changed to " + std::to_string(after.volume));
  bool moved = after.tvX != before.tvX || after.tvY != before.tvY;
  if (!soak.onTv && moved) fail("a game on the LCD changed the TV offsets");
  bool inFrame = after.tvX >= 0 && after.tvX <= tvWidth - gameWidth && after.tvY >= 0 &&
                 after.tvY <= tvHeight - gameHeight && after.tvX % 2 == 0 && after.tvY % 2 == 0;
  if (!inFrame) fail("the saved TV offsets left the frame");
}

// The maze generator's draws come from the soak's own generator rather than from
// rand(), which the game seeds with the clock, so that the seed replays the
// whole session. Once they run out the draws are 0, which still makes mazes.
std::vector<int> mazeDraws(long events) {
  std::vector<int> values(static_cast<std::size_t>(events / 2));
  std::uniform_int_distribution<int> draw(0, RAND_MAX);
  for (int& value : values) value = draw(soak.random);
  return values;
}

// Plays games back to back, each on the LCD or the TV output at random, until
// `events` button events have gone out.
void runSoak(long events) {
  soak = Soak();
  soak.eventsLeft = events;
  draws::useSequence(mazeDraws(events));
  scripted::reset();
  scripted::setClock(soak.clock);
  // The observer adds each frame just before it runs, knowing the game's state.
  scripted::setFrameObserver(observeFrame);
  TempDir folder;
  folder.addFont();
  SavedSettings saved{128, 20, 24};
  // Start-up lines of every game would drown the test's own output.
  testing::internal::CaptureStdout();
  while (!scripted::scriptFinished()) {
    soak.onTv = std::bernoulli_distribution(0.5)(soak.random);
    scripted::setTvOutput(soak.onTv);
    soak.seenBefore = false;
    ++soak.games;
    runGame();
    if (GameState != Quit) fail("the game ended in state " + std::to_string(GameState));
    checkSettingsAfterGame(folder, saved);
    readSettings(folder, saved);
  }
  testing::internal::GetCapturedStdout();
  scripted::setFrameObserver(nullptr);
}

long eventsToSend() {
  // A shorter session for slow tools such as valgrind.
  const char* events = std::getenv("QUORBELLINAX_SOAK_EVENTS");
  return events ? std::atol(events) : soakEvents;
}

TEST(Soak, RandomButtonsNeverBreakTheGame) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  runSoak(eventsToSend());
  EXPECT_EQ(soak.failure, "") << "seed " << soakSeed;
  // A session that never reached a screen proves nothing about it.
  EXPECT_GT(soak.framesIn[Menu], 0);
  EXPECT_GT(soak.framesIn[Play], 0);
  EXPECT_GT(soak.framesIn[Won], 0);
  std::printf("%ld events, %d games, %d wins; frames: menu %d, play %d, win screen %d\n",
              soak.eventsSent, soak.games, soak.wins, soak.framesIn[Menu], soak.framesIn[Play],
              soak.framesIn[Won]);
}

}  // namespace

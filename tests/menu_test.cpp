// The title menu: held left and right change the selected size, the pad moves
// the selection, Start, the face buttons and Select leave it, L and the pad move
// the picture on the TV output, and the picture shows the title, the items in
// their colours and the credits.
#include "screens/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/display.h"
#include "app/state.h"
#include "maze/generator.h"
#include "platform/scripted/scripted.h"
#include "screens/text.h"
#include "support/test_support.h"

namespace {

using scripted::PadEvent;
using scripted::press;
using scripted::release;

using Frames = std::vector<std::vector<PadEvent>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr int itemY[] = {80, 100, 120, 140};  // Play, width, height, Quit
constexpr int itemX = 120;
constexpr int creditsY = 190;

std::vector<PadEvent> tap(Uint8 button) { return {press(button), release(button)}; }

std::vector<PadEvent> operator+(std::vector<PadEvent> first, const std::vector<PadEvent>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Taps of down that take the selection from "Play" to the item.
std::vector<PadEvent> downTo(int item) {
  std::vector<PadEvent> taps;
  for (int at = 1; at < item; ++at) taps = taps + tap(buttonDown);
  return taps;
}

SurfacePtr copyOf(SDL_Surface* surface) {
  return SurfacePtr(SDL_ConvertSurface(surface, surface->format, SDL_SWSURFACE), SDL_FreeSurface);
}

// A black surface in the game's pixel format, for pictures drawn by the test.
SurfacePtr blankPicture(int width = gameWidth, int height = gameHeight) {
  const SDL_PixelFormat* format = gameBuffer->format;
  return SurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, format->Rmask,
                                         format->Gmask, format->Bmask, format->Amask),
                    SDL_FreeSurface);
}

void drawString(SDL_Surface* target, const std::string& text, int x, int y, SDL_Color colour) {
  drawText(target, font, text.c_str(), static_cast<int>(text.size()), x, y, 0, colour);
}

// A colour as the 16-bit display can show it.
Rgb shownAs(SDL_Color colour) {
  Uint8 r, g, b;
  SDL_GetRGB(SDL_MapRGB(gameBuffer->format, colour.r, colour.g, colour.b), gameBuffer->format, &r,
             &g, &b);
  return {r, g, b};
}

// The rows of an item that hold only its own glyphs: below the descenders of
// the item above, above the tallest letters of the item below.
constexpr int bodyTop = 4;
constexpr int bodyRows = 16;

// The colour an item is drawn in: its brightest pixel, where a glyph covers the
// pixel fully and no edge is blended with the black.
Rgb itemColour(SDL_Surface* shown, int item, int offsetX, int offsetY) {
  Rgb brightest = black;
  for (int y = itemY[item - 1] + bodyTop; y < itemY[item - 1] + bodyTop + bodyRows; ++y)
    for (int x = itemX; x < gameWidth; ++x) {
      Rgb pixel = pixelAt(shown, x + offsetX, y + offsetY);
      if (pixel.r + pixel.g + pixel.b > brightest.r + brightest.g + brightest.b) brightest = pixel;
    }
  return brightest;
}

// How many pixels of an item's own rows differ between what was shown (at the
// offsets) and the expected picture.
int differingItemPixels(SDL_Surface* shown, int offsetX, int offsetY, SDL_Surface* expected,
                        int item) {
  int differing = 0;
  for (int y = itemY[item - 1] + bodyTop; y < itemY[item - 1] + bodyTop + bodyRows; ++y)
    for (int x = 0; x < gameWidth; ++x)
      if (!(pixelAt(shown, x + offsetX, y + offsetY) == pixelAt(expected, x, y))) ++differing;
  return differing;
}

// The item as the menu should show it, drawn alone on a black picture.
SurfacePtr expectedItem(const std::string& text, int item, SDL_Color colour) {
  SurfacePtr picture = blankPicture();
  drawString(picture.get(), text, itemX, itemY[item - 1], colour);
  return picture;
}

// Past the script every frame brings Select; a game that ignores it would run
// for ever, so it is stopped a few frames later.
void stopRunaway(int frame, int scriptedFrames) {
  if (frame <= scriptedFrames + 2) return;
  ADD_FAILURE() << "the game did not leave on Select";
  GameState = Quit;
}

// The state a frame left behind and what the display showed at its end.
struct FrameEnd {
  int width, height, viewX, viewY, state;
  SurfacePtr screen;
};

// Runs the title menu on the dummy display through the scripted pad and clock,
// starting at 10 × 10 with the clock at 0, and records the end of every frame.
class MenuRun {
 public:
  explicit MenuRun(bool onTv = false) : video_(onTv) {
    scripted::reset();
    scripted::setTvOutput(onTv);
    GameState = Menu;
    mazeWidth = mazeHeight = 10;
    // Where start-up puts the picture when there is no settings file.
    viewX = (screen->w - gameWidth) / 2;
    viewY = (screen->h - gameHeight) / 2;
  }
  ~MenuRun() { scripted::setFrameObserver(nullptr); }

  void addFrames(const Frames& frames, const std::vector<Uint32>& ticks) {
    scriptedFrames_ += static_cast<int>(ticks.size());
    for (std::size_t i = 0; i < frames.size(); ++i) scripted::addFrame(ticks.at(i), frames[i]);
    for (std::size_t i = frames.size(); i < ticks.size(); ++i) scripted::addFrame(ticks[i]);
  }

  // The observer sees the end of the frame before the one that starts; the
  // last frame's end is taken once the menu has returned.
  void run() {
    scripted::setFrameObserver([this](int frame) {
      if (frame > 0) record();
      stopRunaway(frame, scriptedFrames_);
    });
    runMenu();
    record();
  }

  const FrameEnd& after(int frame) const { return ends_.at(frame); }
  int frames() const { return static_cast<int>(ends_.size()); }

 private:
  void record() {
    ends_.push_back({mazeWidth, mazeHeight, viewX, viewY, GameState, copyOf(screen)});
  }

  int scriptedFrames_ = 0;
  TempDir folder_;
  VideoSession video_;
  std::vector<FrameEnd> ends_;
};

// The clock of the size cases: steps fall on the frames at 101 (the first
// moment strictly more than 100 ms after entry), 202, 303 and 404; the frames
// at 100 and 201 come exactly 100 ms after entry or a step and change nothing.
const std::vector<Uint32> stepClock = {0, 100, 101, 201, 202, 303, 404};

struct SizeCase {
  const char* name;
  int width, height;                 // on entry
  Frames frames;                     // the events of the first frames of the clock
  std::vector<int> widths, heights;  // at the end of each frame of the clock
};

const std::vector<int> all10 = {10, 10, 10, 10, 10, 10, 10};
const std::vector<int> all30 = {30, 30, 30, 30, 30, 30, 30};

// clang-format off
const SizeCase sizeCases[] = {
    {"RightOnWidthCountsUpAndStopsAt63", 60, 10,
     {{press(buttonDown), press(buttonRight)}},
     {60, 60, 61, 61, 62, 63, 63}, all10},
    {"LeftOnWidthCountsDownAndStopsAt10", 13, 10,
     {{press(buttonDown), press(buttonLeft)}},
     {13, 13, 12, 12, 11, 10, 10}, all10},
    {"RightOnHeightCountsUpAndStopsAt47", 10, 44,
     {downTo(3) + std::vector<PadEvent>{press(buttonRight)}},
     all10, {44, 44, 45, 45, 46, 47, 47}},
    {"LeftOnHeightCountsDownAndStopsAt10", 10, 13,
     {downTo(3) + std::vector<PadEvent>{press(buttonLeft)}},
     all10, {13, 13, 12, 12, 11, 10, 10}},
    {"BothOnWidthKeepItsSize", 30, 30,
     {{press(buttonDown), press(buttonLeft), press(buttonRight)}},
     all30, all30},
    {"BothOnWidthTake63To62", 63, 10,
     {{press(buttonDown), press(buttonLeft), press(buttonRight)}},
     {63, 63, 62, 62, 62, 62, 62}, all10},
    {"BothOnWidthKeep10", 10, 10,
     {{press(buttonDown), press(buttonLeft), press(buttonRight)}},
     all10, all10},
    {"BothOnHeightTake47To46", 10, 47,
     {downTo(3) + std::vector<PadEvent>{press(buttonRight), press(buttonLeft)}},
     all10, {47, 47, 46, 46, 46, 46, 46}},
    {"BothOnHeightKeep10", 10, 10,
     {downTo(3) + std::vector<PadEvent>{press(buttonRight), press(buttonLeft)}},
     all10, all10},
    {"RightHeldOnPlayCountsOnceTheSelectionReachesWidth", 30, 30,
     {{press(buttonRight)}, {}, {}, {}, {press(buttonDown)}},
     {30, 30, 30, 30, 31, 32, 33}, all30},
    {"LeftHeldFollowsTheSelectionFromWidthToHeight", 30, 30,
     {{press(buttonDown), press(buttonLeft)}, {}, {}, {press(buttonDown)}},
     {30, 30, 29, 29, 29, 29, 29}, {30, 30, 30, 30, 29, 28, 27}},
    {"ReleasedRightStopsCounting", 30, 30,
     {{press(buttonDown), press(buttonRight)}, {}, {}, {release(buttonRight)}},
     {30, 30, 31, 31, 31, 31, 31}, all30},
    {"ReleasedLeftStopsCounting", 30, 30,
     {{press(buttonDown), press(buttonLeft)}, {}, {}, {release(buttonLeft)}},
     {30, 30, 29, 29, 29, 29, 29}, all30},
    {"RightOnPlayChangesNothing", 30, 30,
     {{press(buttonRight)}},
     all30, all30},
    {"LeftOnPlayChangesNothing", 30, 30,
     {{press(buttonLeft)}},
     all30, all30},
    {"RightOnQuitChangesNothing", 30, 30,
     {downTo(4) + std::vector<PadEvent>{press(buttonRight)}},
     all30, all30},
    {"LeftOnQuitChangesNothing", 30, 30,
     {downTo(4) + std::vector<PadEvent>{press(buttonLeft)}},
     all30, all30},
    {"RightReleasedOnPlayIsNotHeldOnWidth", 30, 30,
     {{press(buttonRight)}, {release(buttonRight)}, {press(buttonDown)}},
     all30, all30},
    {"LeftReleasedOnPlayIsNotHeldOnWidth", 30, 30,
     {{press(buttonLeft)}, {release(buttonLeft)}, {press(buttonDown)}},
     all30, all30},
};
// clang-format on

void PrintTo(const SizeCase& sizeCase, std::ostream* out) { *out << sizeCase.name; }

class MenuSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MenuSizes, ChangeOncePerStepWithinTheirLimits) {
  const SizeCase& sizeCase = GetParam();
  MenuRun menu;
  mazeWidth = sizeCase.width;
  mazeHeight = sizeCase.height;
  menu.addFrames(sizeCase.frames, stepClock);
  menu.run();
  for (std::size_t frame = 0; frame < stepClock.size(); ++frame) {
    SCOPED_TRACE("frame at " + std::to_string(stepClock[frame]) + " ms");
    EXPECT_EQ(menu.after(frame).width, sizeCase.widths[frame]);
    EXPECT_EQ(menu.after(frame).height, sizeCase.heights[frame]);
  }
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuSizes, ::testing::ValuesIn(sizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Menu, SizeStepsKeepTheirPaceAcrossTheClocksWrap) {
  // Entered 60 ms before the 32-bit clock wraps: the next step is due 101 ms
  // later, on the far side of the wrap, not as soon as entry + 100 wraps.
  const Uint32 entry = 0xFFFFFFFFu - 59;
  MenuRun menu;
  scripted::setClock(entry);
  mazeWidth = 30;
  const std::vector<Uint32> offsets = {10, 50, 100, 101, 150, 201, 202};
  std::vector<Uint32> ticks;
  for (Uint32 offset : offsets) ticks.push_back(entry + offset);
  menu.addFrames({{press(buttonDown), press(buttonRight)}}, ticks);
  menu.run();
  const std::vector<int> widths = {30, 30, 30, 31, 31, 31, 32};
  for (std::size_t frame = 0; frame < offsets.size(); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(offsets[frame]) + " ms after entry");
    EXPECT_EQ(menu.after(frame).width, widths[frame]);
  }
}

// The selection, as the player sees it: the one item drawn in the highlight
// colour while the others stay white.
struct SelectionCase {
  const char* name;
  std::vector<PadEvent> events;
  int selected;
};

const SelectionCase selectionCases[] = {
    {"StartsOnPlay", {}, 1},
    {"UpOnPlayStaysOnPlay", tap(buttonUp), 1},
    {"DownGoesToWidth", tap(buttonDown), 2},
    {"DownTwiceGoesToHeight", tap(buttonDown) + tap(buttonDown), 3},
    {"DownOnQuitStaysOnQuit",
     tap(buttonDown) + tap(buttonDown) + tap(buttonDown) + tap(buttonDown) + tap(buttonDown), 4},
    {"UpFromQuitGoesToHeight", tap(buttonDown) + tap(buttonDown) + tap(buttonDown) + tap(buttonUp),
     3},
    {"MovesOnThePressNotTheRelease", {press(buttonDown)}, 2},
    {"DownWithLHeldStillMoves", std::vector<PadEvent>{press(buttonL)} + tap(buttonDown), 2},
    {"UnusedButtonsMoveNothing",
     tap(1) + tap(3) + tap(5) + tap(7) + tap(11) + tap(16) + tap(17) + tap(18), 1},
};

void PrintTo(const SelectionCase& selectionCase, std::ostream* out) { *out << selectionCase.name; }

class MenuSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(MenuSelection, HighlightsTheSelectedItemOnly) {
  const SelectionCase& selectionCase = GetParam();
  MenuRun menu;
  menu.addFrames({selectionCase.events}, {0});
  menu.run();
  for (int item = 1; item <= 4; ++item) {
    SCOPED_TRACE("item " + std::to_string(item));
    SDL_Color expected = item == selectionCase.selected ? highlightColor : textColor;
    EXPECT_EQ(itemColour(menu.after(0).screen.get(), item, 0, 0), shownAs(expected));
  }
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuSelection, ::testing::ValuesIn(selectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
  std::string name;
  int item;
  std::vector<PadEvent> events;
  int state;
};

std::vector<ChoiceCase> choiceCases() {
  const Uint8 actionButtons[] = {buttonStart, buttonA, buttonB, buttonX, buttonY};
  const int stateOnItem[] = {Play, Menu, Menu, Quit};
  std::vector<ChoiceCase> cases;
  for (Uint8 button : actionButtons)
    for (int item = 1; item <= 4; ++item)
      cases.push_back({"Button" + std::to_string(button) + "OnItem" + std::to_string(item), item,
                       tap(button), stateOnItem[item - 1]});
  for (int item = 1; item <= 4; ++item)
    cases.push_back({"SelectOnItem" + std::to_string(item), item, tap(buttonSelect), Quit});
  // The whole batch of a frame is handled: the last of two choices decides.
  cases.push_back({"StartThenSelectQuits", 1, {press(buttonStart), press(buttonSelect)}, Quit});
  cases.push_back({"SelectThenStartPlays", 1, {press(buttonSelect), press(buttonStart)}, Play});
  cases.push_back({"ReleasedStartDoesNothing", 1, {release(buttonStart)}, Menu});
  return cases;
}

void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.name; }

class MenuChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MenuChoice, LeavesForTheChosenStateAtTheEndOfTheFrame) {
  const ChoiceCase& choice = GetParam();
  MenuRun menu;
  menu.addFrames({downTo(choice.item), choice.events, {}}, {0, 1, 2});
  menu.run();
  EXPECT_EQ(menu.after(1).state, choice.state);
  if (choice.state != Menu) {
    EXPECT_EQ(menu.frames(), 2) << "the menu ran on after the frame that left it";
    EXPECT_FALSE(scripted::scriptFinished());
  }
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuChoice, ::testing::ValuesIn(choiceCases()),
                         [](const auto& info) { return info.param.name; });

// The picture's place on the display, one entry per frame.
struct Place {
  int x, y;
};

struct MoveCase {
  const char* name;
  bool onTv;
  int startX, startY;
  Frames frames;
  std::vector<Place> places;
};

std::vector<PadEvent> holdL() { return {press(buttonL)}; }

constexpr int maxInt = std::numeric_limits<int>::max();
constexpr int minInt = std::numeric_limits<int>::min();

// Far off the display a place shows nothing that can be checked here: the blit
// takes 16-bit places.
bool nearTheDisplay(const Place& place) {
  return place.x > -1000 && place.x < 1000 && place.y > -1000 && place.y < 1000;
}

// clang-format off
const MoveCase moveCases[] = {
    {"EachReleaseWithLHeldMovesByTwo", true, 20, 24,
     {holdL() + tap(buttonRight), tap(buttonDown), tap(buttonLeft), tap(buttonUp)},
     {{22, 24}, {22, 26}, {20, 26}, {20, 24}}},
    {"MovesOnTheReleaseNotThePress", true, 20, 24,
     {holdL() + std::vector<PadEvent>{press(buttonRight), press(buttonDown)},
      {release(buttonRight), release(buttonDown)}},
     {{20, 24}, {22, 26}}},
    {"StopsAtTheRightAndTheBottom", true, 38, 46,
     {holdL() + tap(buttonRight), tap(buttonRight), tap(buttonDown), tap(buttonDown)},
     {{40, 46}, {40, 46}, {40, 48}, {40, 48}}},
    {"StopsAtTheLeftAndTheTop", true, 2, 2,
     {holdL() + tap(buttonLeft), tap(buttonLeft), tap(buttonUp), tap(buttonUp)},
     {{0, 2}, {0, 2}, {0, 0}, {0, 0}}},
    {"ReleasingLFirstLeavesThePicture", true, 20, 24,
     {holdL() + std::vector<PadEvent>{press(buttonRight)},
      {release(buttonL), release(buttonRight)},
      tap(buttonDown)},
     {{20, 24}, {20, 24}, {20, 24}}},
    {"WithoutLNothingMoves", true, 20, 24,
     {tap(buttonRight) + tap(buttonDown), tap(buttonLeft) + tap(buttonUp)},
     {{20, 24}, {20, 24}}},
    {"NothingMovesOnTheLcd", false, 0, 0,
     {holdL() + tap(buttonRight) + tap(buttonDown), tap(buttonLeft) + tap(buttonUp)},
     {{0, 0}, {0, 0}}},
    // Offsets from a hand-edited settings file, at and next to the int limits.
    {"LargestOffsetsOnlyMoveBack", true, maxInt, maxInt,
     {holdL() + tap(buttonRight), tap(buttonDown), tap(buttonLeft), tap(buttonUp)},
     {{maxInt, maxInt}, {maxInt, maxInt}, {maxInt - 2, maxInt}, {maxInt - 2, maxInt - 2}}},
    {"SmallestOffsetsOnlyMoveOn", true, minInt, minInt,
     {holdL() + tap(buttonLeft), tap(buttonUp), tap(buttonRight), tap(buttonDown)},
     {{minInt, minInt}, {minInt, minInt}, {minInt + 2, minInt}, {minInt + 2, minInt + 2}}},
    {"OffsetsNextToTheLimits", true, maxInt - 1, minInt + 1,
     {holdL() + tap(buttonRight), tap(buttonUp), tap(buttonLeft), tap(buttonDown)},
     {{maxInt - 1, minInt + 1}, {maxInt - 1, minInt + 1}, {maxInt - 3, minInt + 1},
      {maxInt - 3, minInt + 3}}},
    {"OffsetsNextToTheOtherLimits", true, minInt + 1, maxInt - 1,
     {holdL() + tap(buttonLeft), tap(buttonDown), tap(buttonRight), tap(buttonUp)},
     {{minInt + 1, maxInt - 1}, {minInt + 1, maxInt - 1}, {minInt + 3, maxInt - 1},
      {minInt + 3, maxInt - 3}}},
};
// clang-format on

void PrintTo(const MoveCase& move, std::ostream* out) { *out << move.name; }

class MenuPicturePlace : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MenuPicturePlace, ShowsTheMoveInTheSameFrame) {
  const MoveCase& move = GetParam();
  MenuRun menu(move.onTv);
  viewX = move.startX;
  viewY = move.startY;
  std::vector<Uint32> ticks;
  for (std::size_t frame = 0; frame < move.frames.size(); ++frame) ticks.push_back(frame);
  menu.addFrames(move.frames, ticks);
  menu.run();
  // The menu's picture does not change in these frames, only its place.
  const Box picture = litBox(gameBuffer);
  ASSERT_GT(picture.w, 0);
  for (std::size_t frame = 0; frame < move.places.size(); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const Place& place = move.places[frame];
    if (nearTheDisplay(place)) {
      const Box shown = litBox(menu.after(frame).screen.get());
      EXPECT_EQ(shown.x, picture.x + place.x);
      EXPECT_EQ(shown.y, picture.y + place.y);
      EXPECT_EQ(shown.w, picture.w);
      EXPECT_EQ(shown.h, picture.h);
    }
    EXPECT_EQ(menu.after(frame).viewX, place.x);
    EXPECT_EQ(menu.after(frame).viewY, place.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuPicturePlace, ::testing::ValuesIn(moveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Menu, SelectionStillMovesWhileThePictureMovesOnTheTv) {
  MenuRun menu(true);
  menu.addFrames({holdL() + tap(buttonDown)}, {0});
  menu.run();
  const FrameEnd& end = menu.after(0);
  ASSERT_EQ(end.viewY, 26);
  EXPECT_EQ(itemColour(end.screen.get(), 2, end.viewX, end.viewY), shownAs(highlightColor));
  EXPECT_EQ(itemColour(end.screen.get(), 1, end.viewX, end.viewY), shownAs(textColor));
}

TEST(Menu, TitleSitsWhereTheFontPutsItAt110By30) {
  MenuRun menu;
  menu.run();
  SurfacePtr expected = blankPicture();
  drawString(expected.get(), "QUORBELLINAX", 110, 30, textColor);
  const Box expectedTitle = litBox(expected.get());
  // Everything above the first item belongs to the title.
  const Box title = litBox(menu.after(0).screen.get(), 0, 0, gameWidth, itemY[0]);
  EXPECT_EQ(title.x, expectedTitle.x);
  EXPECT_EQ(title.y, expectedTitle.y);
  EXPECT_EQ(title.w, expectedTitle.w);
  EXPECT_EQ(title.h, expectedTitle.h);
  EXPECT_GE(title.x, 110);
  EXPECT_GE(title.y, 30);
  EXPECT_LT(title.x, 110 + 4) << "the title's left edge is far from where it is drawn";
  EXPECT_LT(title.y, 30 + 8) << "the title's top is far from where it is drawn";
}

TEST(Menu, ItemsReadTheirTextsWithTheCurrentSizes) {
  MenuRun menu;
  mazeWidth = 37;
  mazeHeight = 23;
  menu.addFrames({tap(buttonDown) + tap(buttonDown)}, {0});
  menu.run();
  SDL_Surface* shown = menu.after(0).screen.get();
  const struct {
    std::string text;
    int item;
    SDL_Color colour;
  } items[] = {{"Play", 1, textColor},
               {"Maze Width:37", 2, textColor},
               {"Maze Height:23", 3, highlightColor},
               {"Quit", 4, textColor}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.text);
    SurfacePtr expected = expectedItem(item.text, item.item, item.colour);
    EXPECT_EQ(differingItemPixels(shown, 0, 0, expected.get(), item.item), 0);
  }
}

TEST(Menu, SizeChangeShowsFromTheNextFrame) {
  MenuRun menu;
  menu.addFrames({{press(buttonDown), press(buttonRight)}, {}, {}}, {0, 101, 102});
  menu.run();
  ASSERT_EQ(menu.after(1).width, 11);
  SurfacePtr before = expectedItem("Maze Width:10", 2, highlightColor);
  SurfacePtr after = expectedItem("Maze Width:11", 2, highlightColor);
  EXPECT_EQ(differingItemPixels(menu.after(1).screen.get(), 0, 0, before.get(), 2), 0)
      << "the frame that changed the width already showed the new width";
  EXPECT_EQ(differingItemPixels(menu.after(2).screen.get(), 0, 0, after.get(), 2), 0);
}

TEST(Menu, ItemTextsOnTheTvFollowThePicture) {
  MenuRun menu(true);
  menu.addFrames({holdL() + tap(buttonRight) + tap(buttonDown)}, {0});
  menu.run();
  const FrameEnd& end = menu.after(0);
  SurfacePtr expected = expectedItem("Maze Width:10", 2, highlightColor);
  EXPECT_EQ(differingItemPixels(end.screen.get(), end.viewX, end.viewY, expected.get(), 2), 0);
}

// Room below the picture, so that a line the picture would cut shows whole.
constexpr int roomBelow = 80;
// Lit pixels keep this distance from the picture's right and bottom edges.
constexpr int edgeMargin = 2;

TEST(Menu, CreditsShowBothLinesWhole) {
  ASSERT_EQ(std::strncmp(credits, "Created by ", 11), 0);
  const char* lineEnd = std::strchr(credits, '\n');
  ASSERT_NE(lineEnd, nullptr);
  ASSERT_EQ(std::strchr(lineEnd + 1, '\n'), nullptr) << "the credits have more than two lines";
  ASSERT_NE(lineEnd[1], '\0') << "the credits' second line is empty";

  MenuRun menu;
  menu.run();
  // Drawn on a taller picture, the credits show whole; the menu must show them
  // the same.
  SurfacePtr whole = blankPicture(gameWidth, gameHeight + roomBelow);
  drawString(whole.get(), credits, 80, creditsY, textColor);
  const Box expected = litBox(whole.get());
  const int creditsTop = itemY[3] + 24;
  const Box shown =
      litBox(menu.after(0).screen.get(), 0, creditsTop, gameWidth, gameHeight - creditsTop);
  EXPECT_EQ(shown.x, expected.x);
  EXPECT_EQ(shown.y, expected.y);
  EXPECT_EQ(shown.w, expected.w);
  EXPECT_EQ(shown.h, expected.h);
  EXPECT_LE(expected.x + expected.w, gameWidth - edgeMargin);
  EXPECT_LE(expected.y + expected.h, gameHeight - edgeMargin);

  // The second line on its own, where the font puts it.
  SurfacePtr second = blankPicture(gameWidth, gameHeight + roomBelow);
  drawString(second.get(), lineEnd + 1, 80, creditsY + TTF_FontLineSkip(font), textColor);
  const Box secondLine = litBox(second.get());
  ASSERT_GT(secondLine.h, 0);
  EXPECT_LE(secondLine.y + secondLine.h, gameHeight - edgeMargin);
  for (int y = secondLine.y; y < secondLine.y + secondLine.h; ++y)
    for (int x = secondLine.x; x < secondLine.x + secondLine.w; ++x) {
      if (!isLit(second.get(), x, y)) continue;
      ASSERT_TRUE(isLit(menu.after(0).screen.get(), x, y))
          << "the second line is not shown at (" << x << ", " << y << ")";
    }
}

// The whole game: the size chosen on the menu is the maze the play screen
// draws, and the menu opens again on "Play" with the size kept.
TEST(MenuRoad, ChosenSizeIsPlayedAndKeptOnReturn) {
  TempDir folder;
  folder.addFont();
  scripted::reset();
  struct Seen {
    int state;
    Box picture;
    Rgb startCell;
    bool playHighlighted;
  };
  std::vector<Seen> seen;
  scripted::setFrameObserver([&](int frame) {
    stopRunaway(frame, 7);
    if (frame == 0) return;
    seen.push_back({GameState, litBox(gameBuffer), pixelAt(gameBuffer, 5 * 11 + 2, 5 * 9 + 2),
                    itemColour(screen, 1, 0, 0) == shownAs(highlightColor)});
  });
  scripted::addFrame(0, {press(buttonDown), press(buttonRight)});
  scripted::addFrame(101);
  scripted::addFrame(202);
  scripted::addFrame(203, {release(buttonRight), press(buttonUp), press(buttonStart)});
  scripted::addFrame(204);  // the play screen's first frame
  scripted::addFrame(205, {press(buttonSelect)});
  scripted::addFrame(206, {release(buttonSelect)});  // back on the menu, which ignores it
  EXPECT_EQ(runGame(), 0);
  scripted::setFrameObserver(nullptr);

  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[3].state, Play);
  EXPECT_EQ(mazeWidth, 12);
  EXPECT_EQ(mazeHeight, 10);
  // A 12 × 10 maze of 5-pixel cells, the player on its bottom-right cell.
  EXPECT_EQ(seen[4].picture.x, 0);
  EXPECT_EQ(seen[4].picture.y, 0);
  EXPECT_EQ(seen[4].picture.w, 12 * 5 + 1);
  EXPECT_EQ(seen[4].picture.h, 10 * 5 + 1);
  EXPECT_EQ(seen[4].startCell, red);
  EXPECT_EQ(seen[5].state, Menu);
  EXPECT_EQ(seen[6].state, Menu);
  EXPECT_TRUE(seen[6].playHighlighted) << "the menu reopened off \"Play\"";
}

TEST(MenuRoad, MovedPictureIsKeptInTheSettingsFile) {
  TempDir folder;
  folder.addFont();
  scripted::reset();
  scripted::setTvOutput(true);
  scripted::addFrame(0, holdL() + tap(buttonRight) + tap(buttonRight) + tap(buttonUp));
  scripted::setFrameObserver([](int frame) { stopRunaway(frame, 1); });
  EXPECT_EQ(runGame(), 0);
  scripted::setFrameObserver(nullptr);
  EXPECT_EQ(folder.read("settings.dat"), "Volume=128\nStartScreenX=24\nStartScreenY=22\n");
}

}  // namespace

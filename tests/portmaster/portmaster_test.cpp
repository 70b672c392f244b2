// The handhelds' port's own layer: what the device's SDL2 reports (keys,
// controller buttons and sticks, a request to quit, controllers coming and
// going) reaches the game as the pad's buttons, and the picture's place on
// every common screen. SDL2 is a table of stand-in functions here.
#include "platform/portmaster/portmaster.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/desktop/desktop.h"
#include "support/pad_events.h"

namespace {

std::deque<sdl2::Event> waiting;
std::vector<int> opened;
std::vector<Sint32> closed;
sdl2::GameController* const someController = reinterpret_cast<sdl2::GameController*>(0x1000);

int pollStandIn(sdl2::Event* event) {
  if (waiting.empty()) return 0;
  *event = waiting.front();
  waiting.pop_front();
  return 1;
}
sdl2::GameController* openStandIn(int device) {
  opened.push_back(device);
  return someController;
}
sdl2::GameController* fromInstanceStandIn(Sint32 instance) {
  closed.push_back(instance);
  return someController;
}
void closeStandIn(sdl2::GameController*) {}

sdl2::Library standInSdl2() {
  sdl2::Library library = {};
  library.PollEvent = pollStandIn;
  library.GameControllerOpen = openStandIn;
  library.GameControllerFromInstanceID = fromInstanceStandIn;
  library.GameControllerClose = closeStandIn;
  return library;
}

constexpr Sint32 sdl2Up = 0x40000052, sdl2Right = 0x4000004F, sdl2LeftShift = 0x400000E1,
                 sdl2F1 = 0x4000003A;

sdl2::Event key(bool pressed, Sint32 sym, Uint8 repeat = 0) {
  sdl2::Event event = {};
  event.key.type = pressed ? sdl2::keyDownEvent : sdl2::keyUpEvent;
  event.key.state = pressed;
  event.key.repeat = repeat;
  event.key.sym = sym;
  return event;
}
sdl2::Event button(bool pressed, Uint8 which) {
  sdl2::Event event = {};
  event.button.type = pressed ? sdl2::controllerButtonDownEvent : sdl2::controllerButtonUpEvent;
  event.button.which = 3;
  event.button.button = which;
  event.button.state = pressed;
  return event;
}
sdl2::Event stick(Uint8 axis, Sint16 value) {
  sdl2::Event event = {};
  event.axis.type = sdl2::controllerAxisEvent;
  event.axis.which = 3;
  event.axis.axis = axis;
  event.axis.value = value;
  return event;
}
sdl2::Event of(Uint32 type, Sint32 which = 0) {
  sdl2::Event event = {};
  event.device.type = type;
  event.device.which = which;
  return event;
}

struct InputCase {
  const char* name;
  std::vector<sdl2::Event> reported;
  std::vector<PadEvent> expected;
};
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class DeviceInput : public testing::TestWithParam<InputCase> {
 protected:
  void SetUp() override {
    // As the game starts: the port picks its drivers and SDL2's controller numbering.
    platformStartUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    pad = padOpen();
    waiting.clear();
    opened.clear();
    closed.clear();
  }
  void TearDown() override {
    padClose(pad);
    SDL_Quit();
  }

  std::vector<PadEvent> play(const std::vector<sdl2::Event>& reported) {
    waiting.assign(reported.begin(), reported.end());
    queueDeviceInput(standInSdl2());
    std::vector<PadEvent> received;
    SDL_Event event;
    while (pollEvent(&event))
      received.push_back({event.type == SDL_JOYBUTTONDOWN, event.jbutton.button});
    return received;
  }

  Pad* pad = nullptr;
};

TEST_P(DeviceInput, PlaysThePadButtons) {
  EXPECT_EQ(play(GetParam().reported), GetParam().expected);
}

constexpr Sint16 fullRight = 32767;

INSTANTIATE_TEST_SUITE_P(
    Port, DeviceInput,
    testing::Values(
        InputCase{"ArrowsReturnEscapeAndLetters",
                  {key(true, sdl2Up), key(false, sdl2Up), key(true, '\r'), key(true, 27),
                   key(true, 'z'), key(true, 'v')},
                  {down(buttonUp), up(buttonUp), down(buttonStart), down(buttonSelect),
                   down(buttonA), down(buttonY)}},
        InputCase{"ShiftIsLAndRepeatsAndUnknownKeysAreNothing",
                  {key(true, sdl2LeftShift), key(true, sdl2Right), key(true, sdl2Right, 1),
                   key(false, sdl2Right), key(true, sdl2F1)},
                  {down(buttonL), down(buttonRight), up(buttonRight)}},
        // SDL2's controller buttons: A B X Y Back Guide Start, the sticks'
        // buttons, the shoulders, the d-pad.
        InputCase{"ControllerButtons",
                  {button(true, 0), button(true, 1), button(true, 2), button(true, 3),
                   button(true, 4), button(true, 6), button(true, 9), button(false, 0)},
                  {down(buttonA), down(buttonB), down(buttonX), down(buttonY), down(buttonSelect),
                   down(buttonStart), down(buttonL), up(buttonA)}},
        InputCase{
            "ControllerDpad",
            {button(true, 11), button(true, 12), button(true, 13), button(true, 14),
             button(false, 11)},
            {down(buttonUp), down(buttonDown), down(buttonLeft), down(buttonRight), up(buttonUp)}},
        InputCase{"LeftStick",
                  {stick(0, fullRight), stick(1, -fullRight), stick(0, 0), stick(1, 0),
                   stick(4, fullRight)},
                  {down(buttonRight), down(buttonUp), up(buttonRight), up(buttonUp)}},
        // As a window's close does: Select pressed and let go, so that every
        // screen leaves through its own Select handling.
        InputCase{"QuitIsSelect", {of(sdl2::quitEvent)}, {down(buttonSelect), up(buttonSelect)}}));

TEST_F(DeviceInput, OpensControllersAsTheyComeAndClosesThemAsTheyGo) {
  EXPECT_TRUE(play({of(sdl2::controllerAddedEvent, 0), of(sdl2::controllerAddedEvent, 1),
                    of(sdl2::controllerRemovedEvent, 7)})
                  .empty());
  EXPECT_EQ(opened, (std::vector<int>{0, 1}));
  EXPECT_EQ(closed, (std::vector<Sint32>{7}));
}

TEST(PortPicture, TakesTheLargestWholeScaleCentredOnTheScreen) {
  struct Case {
    int screenWidth, screenHeight;
    sdl2::Rect place;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},       {1280, 720, {160, 0, 960, 720}},
      {720, 720, {40, 120, 640, 480}},    {480, 320, {80, 40, 320, 240}},
      {1920, 1152, {320, 96, 1280, 960}}, {240, 160, {-40, -40, 320, 240}},
  };
  for (const Case& c : cases) {
    const sdl2::Rect place = placePicture(320, 240, c.screenWidth, c.screenHeight);
    EXPECT_EQ(place.x, c.place.x) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(place.y, c.place.y) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(place.w, c.place.w) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(place.h, c.place.h) << c.screenWidth << "x" << c.screenHeight;
  }
}

}  // namespace

// The handhelds' port's own layer: what the device's SDL2 reports (keys,
// controller buttons and sticks, pads without a mapping, a request to quit,
// pads coming and going) reaches the game as the pad's buttons, none lost;
// the window over the whole screen, and the picture's place on every common
// screen. SDL2 is a table of stand-in functions here.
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
std::vector<int> openedRaw;
std::vector<sdl2::Joystick*> closedRaw;
sdl2::GameController* const someController = reinterpret_cast<sdl2::GameController*>(0x1000);

// The device's pads: number 1 has a controller mapping, number 2 has none and
// plays by its raw buttons, as instance 5.
constexpr int controllerDevice = 1, rawDevice = 2;
constexpr Sint32 controllerInstance = 3, rawInstance = 5;
sdl2::Joystick* const rawJoystick = reinterpret_cast<sdl2::Joystick*>(0x2000);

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
int isControllerStandIn(int device) { return device == controllerDevice; }
sdl2::Joystick* openRawStandIn(int device) {
  openedRaw.push_back(device);
  return rawJoystick;
}
Sint32 instanceStandIn(sdl2::Joystick*) { return rawInstance; }
sdl2::Joystick* rawFromInstanceStandIn(Sint32 instance) {
  return instance == rawInstance ? rawJoystick : nullptr;
}
void closeRawStandIn(sdl2::Joystick* joystick) { closedRaw.push_back(joystick); }

sdl2::Library standInSdl2() {
  sdl2::Library library = {};
  library.PollEvent = pollStandIn;
  library.GameControllerOpen = openStandIn;
  library.GameControllerFromInstanceID = fromInstanceStandIn;
  library.GameControllerClose = closeStandIn;
  library.IsGameController = isControllerStandIn;
  library.JoystickOpen = openRawStandIn;
  library.JoystickInstanceID = instanceStandIn;
  library.JoystickFromInstanceID = rawFromInstanceStandIn;
  library.JoystickClose = closeRawStandIn;
  return library;
}

constexpr Sint32 sdl2Up = 0x40000052, sdl2Right = 0x4000004F, sdl2LeftShift = 0x400000E1,
                 sdl2F1 = 0x4000003A;
// Characters beyond ASCII, whose SDL2 codes are SDL 1.2's Up, Down, Right
// Shift and Left Shift: "đ", "Ē", "į", "İ".
constexpr Sint32 dStroke = 273, eMacron = 274, iOgonek = 303, iDot = 304;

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
  event.button.which = controllerInstance;
  event.button.button = which;
  event.button.state = pressed;
  return event;
}
sdl2::Event stick(Uint8 axis, Sint16 value) {
  sdl2::Event event = {};
  event.axis.type = sdl2::controllerAxisEvent;
  event.axis.which = controllerInstance;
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
// A pad's joystick events, by its instance number.
sdl2::Event joyButton(bool pressed, Uint8 which, Sint32 pad = rawInstance) {
  sdl2::Event event = button(pressed, which);
  event.button.type = pressed ? sdl2::joyButtonDownEvent : sdl2::joyButtonUpEvent;
  event.button.which = pad;
  return event;
}
sdl2::Event joyHat(Uint8 value) {
  sdl2::Event event = {};
  event.hat.type = sdl2::joyHatEvent;
  event.hat.which = rawInstance;
  event.hat.value = value;
  return event;
}
sdl2::Event joyAxis(Uint8 axis, Sint16 value) {
  sdl2::Event event = stick(axis, value);
  event.axis.type = sdl2::joyAxisEvent;
  event.axis.which = rawInstance;
  return event;
}
// The events between the raw pad's arrival and its removal.
std::vector<sdl2::Event> onRawPad(std::vector<sdl2::Event> events) {
  events.insert(events.begin(), of(sdl2::joyAddedEvent, rawDevice));
  events.push_back(of(sdl2::joyRemovedEvent, rawInstance));
  return events;
}

struct InputCase {
  const char* name;
  std::vector<sdl2::Event> reported;
  std::vector<PadEvent> expected;
};
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class PortDeviceInput : public testing::TestWithParam<InputCase> {
 protected:
  void SetUp() override {
    // As the game starts: the port picks its drivers and SDL2's controller numbering.
    platformStartUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    pad = padOpen();
    waiting.clear();
    opened.clear();
    closed.clear();
    openedRaw.clear();
    closedRaw.clear();
  }
  void TearDown() override {
    padClose(pad);
    SDL_Quit();
  }

  // What the game receives over the frames, all reported before the first.
  std::vector<PadEvent> play(const std::vector<sdl2::Event>& reported, int frames = 1) {
    waiting.assign(reported.begin(), reported.end());
    std::vector<PadEvent> received;
    for (int frame = 0; frame < frames; ++frame) {
      queueDeviceInput(standInSdl2());
      SDL_Event event;
      while (pollEvent(&event))
        received.push_back({event.type == SDL_JOYBUTTONDOWN, event.jbutton.button});
    }
    return received;
  }

  Pad* pad = nullptr;
};

TEST_P(PortDeviceInput, PlaysThePadButtons) {
  EXPECT_EQ(play(GetParam().reported), GetParam().expected);
}

constexpr Sint16 fullRight = 32767;

INSTANTIATE_TEST_SUITE_P(
    Port, PortDeviceInput,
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
        InputCase{"KeysBeyondAsciiAreNotTheGames",
                  {key(true, dStroke), key(true, eMacron), key(true, iOgonek), key(true, iDot),
                   key(false, dStroke), key(true, 'x')},
                  {down(buttonB)}},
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
        // A pad SDL2 has no mapping for, by Linux's numbering of an
        // Xbox-style pad as the desktop reads it: A, Start, Back, the hat,
        // the first stick; the second stick (axes 3 and 4) plays nothing.
        InputCase{
            "UnknownPadPlaysByRawButtonsHatAndFirstStick",
            onRawPad({joyButton(true, 0), joyButton(true, 7), joyButton(true, 6),
                      joyHat(SDL_HAT_UP | SDL_HAT_LEFT), joyHat(SDL_HAT_CENTERED),
                      joyAxis(0, fullRight), joyAxis(0, 0), joyAxis(4, fullRight),
                      joyButton(false, 0)}),
            {down(buttonA), down(buttonStart), down(buttonSelect), down(buttonUp), down(buttonLeft),
             up(buttonUp), up(buttonLeft), down(buttonRight), up(buttonRight), up(buttonA)}},
        // SDL2 reports a controller's buttons as a joystick's too.
        InputCase{"AControllersButtonPlaysOnce",
                  {of(sdl2::joyAddedEvent, controllerDevice),
                   of(sdl2::controllerAddedEvent, controllerDevice),
                   joyButton(true, 0, controllerInstance), button(true, 0),
                   joyButton(false, 0, controllerInstance), button(false, 0)},
                  {down(buttonA), up(buttonA)}},
        // As a window's close does: Select pressed and let go, so that every
        // screen leaves through its own Select handling.
        InputCase{"QuitIsSelect", {of(sdl2::quitEvent)}, {down(buttonSelect), up(buttonSelect)}}));

TEST_F(PortDeviceInput, OpensPadsAsTheyComeAndClosesThemAsTheyGo) {
  EXPECT_TRUE(play({of(sdl2::controllerAddedEvent, 0), of(sdl2::controllerAddedEvent, 1),
                    of(sdl2::controllerRemovedEvent, 7), of(sdl2::joyAddedEvent, controllerDevice),
                    of(sdl2::joyAddedEvent, rawDevice), of(sdl2::joyRemovedEvent, rawInstance)})
                  .empty());
  EXPECT_EQ(opened, (std::vector<int>{0, 1}));
  EXPECT_EQ(closed, (std::vector<Sint32>{7}));
  EXPECT_EQ(openedRaw, (std::vector<int>{rawDevice}));
  EXPECT_EQ(closedRaw, (std::vector<sdl2::Joystick*>{rawJoystick}));
  // Gone, the raw pad plays no more.
  EXPECT_TRUE(play({joyButton(true, 7)}).empty());
}

// A noisy stick during a stall: more events in one frame than SDL 1.2's queue
// of 128 holds, the d-pad's release last. It comes in the frames after, in
// its place: 127 stick events take one frame more, 1000 eight more.
TEST_F(PortDeviceInput, AReleaseBehindMoreEventsThanOneFrameHoldsStillComes) {
  const struct { int stickEvents, frames; } cases[] = {{127, 2}, {1000, 9}};
  for (const auto& c : cases) {
    std::vector<sdl2::Event> reported = {button(true, 14)};
    for (int i = 0; i < c.stickEvents; ++i) reported.push_back(stick(1, i % 2 ? 900 : -900));
    reported.push_back(button(false, 14));
    EXPECT_EQ(play(reported, c.frames), (std::vector<PadEvent>{down(buttonRight), up(buttonRight)}))
        << c.stickEvents << " stick events";
  }
}

TEST(PortPicture, TakesTheLargestWholeScaleCentredOnTheScreen) {
  struct Case {
    int screenWidth, screenHeight;
    sdl2::Rect place;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 720, {160, 0, 960, 720}},
      {720, 720, {40, 120, 640, 480}},
      {480, 320, {80, 40, 320, 240}},
      {1920, 1152, {320, 96, 1280, 960}},
      {320, 240, {0, 0, 320, 240}},
      // Smaller screens: the whole picture, as large as fits in its shape.
      {240, 240, {0, 30, 240, 180}},
      {240, 320, {0, 70, 240, 180}},
      {240, 160, {13, 0, 213, 160}},
  };
  for (const Case& c : cases) {
    const sdl2::Rect place = placePicture(320, 240, c.screenWidth, c.screenHeight);
    EXPECT_EQ(place.x, c.place.x) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(place.y, c.place.y) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(place.w, c.place.w) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(place.h, c.place.h) << c.screenWidth << "x" << c.screenHeight;
  }
}

// The display of each case, and the window SDL2 first gives for it: the
// asked size with a window manager, 1x1 on X11 without one.
struct WindowCase {
  int displayWidth, displayHeight, givenWidth, givenHeight;
};
WindowCase display;
struct StandInWindow {
  int width, height;
  Uint32 flags;
} window;
sdl2::Window* const theWindow = reinterpret_cast<sdl2::Window*>(0x3000);

int desktopModeStandIn(int, sdl2::DisplayMode* mode) {
  mode->w = display.displayWidth;
  mode->h = display.displayHeight;
  return 0;
}
sdl2::Window* createWindowStandIn(const char*, int, int, int, int, Uint32 flags) {
  window = {display.givenWidth, display.givenHeight, flags};
  return theWindow;
}
// As SDL2 does with a window manager: the window at the asked size.
sdl2::Window* createAsAskedStandIn(const char*, int, int, int width, int height, Uint32 flags) {
  window = {width, height, flags};
  return theWindow;
}
Uint32 windowFlagsStandIn(sdl2::Window*) { return window.flags; }
int setFullScreenStandIn(sdl2::Window*, Uint32 flags) {
  window.flags = flags;
  return 0;
}
void windowSizeStandIn(sdl2::Window*, int* width, int* height) {
  *width = window.width;
  *height = window.height;
}
void setWindowSizeStandIn(sdl2::Window*, int width, int height) {
  window.width = width;
  window.height = height;
}
void setWindowPositionStandIn(sdl2::Window*, int, int) {}

TEST(PortWindow, CoversTheDisplayWithOrWithoutAWindowManager) {
  sdl2::Library library = {};
  library.GetDesktopDisplayMode = desktopModeStandIn;
  library.CreateWindow = createWindowStandIn;
  library.GetWindowSize = windowSizeStandIn;
  library.SetWindowSize = setWindowSizeStandIn;
  library.SetWindowPosition = setWindowPositionStandIn;
  const WindowCase cases[] = {{720, 720, 720, 720}, {640, 480, 1, 1}, {1280, 720, 640, 480}};
  for (const WindowCase& c : cases) {
    display = c;
    window = {};
    EXPECT_EQ(openFullScreenWindow(library, "QUORBELLINAX"), theWindow);
    EXPECT_EQ(window.width, c.displayWidth) << c.givenWidth << "x" << c.givenHeight;
    EXPECT_EQ(window.height, c.displayHeight) << c.givenWidth << "x" << c.givenHeight;
    EXPECT_EQ(window.flags, Uint32{sdl2::windowFullScreenDesktop});
  }
}

// The Linux download's window on a desktop, as the desktop build opens: the
// largest whole-number scale within 80% of the screen, or the player's.
TEST(PortWindow, OnADesktopOpensAWindowAtTheScaleThatFitsAndF11SwitchesIt) {
  sdl2::Library library = {};
  library.GetDesktopDisplayMode = desktopModeStandIn;
  library.CreateWindow = createAsAskedStandIn;
  library.GetWindowFlags = windowFlagsStandIn;
  library.SetWindowFullscreen = setFullScreenStandIn;
  const struct {
    int displayWidth, displayHeight;
    const char* playersScale;
    int windowWidth, windowHeight;
  } cases[] = {{640, 480, nullptr, 320, 240},
               {1280, 800, nullptr, 640, 480},
               {1920, 1080, nullptr, 960, 720},
               {1920, 1080, "1", 320, 240},
               {1920, 1080, "twice", 960, 720}};
  for (const auto& c : cases) {
    display = {c.displayWidth, c.displayHeight, 0, 0};
    if (c.playersScale) {
      setenv("QUORBELLINAX_SCALE", c.playersScale, 1);
    } else {
      unsetenv("QUORBELLINAX_SCALE");
    }
    EXPECT_EQ(openDesktopWindow(library, "QUORBELLINAX", 320, 240), theWindow);
    EXPECT_EQ(window.width, c.windowWidth) << c.displayWidth << "x" << c.displayHeight;
    EXPECT_EQ(window.height, c.windowHeight) << c.displayWidth << "x" << c.displayHeight;
    EXPECT_EQ(window.flags, 0u);
  }
  unsetenv("QUORBELLINAX_SCALE");
  switchFullScreen(library, theWindow);
  EXPECT_EQ(window.flags, Uint32{sdl2::windowFullScreenDesktop});
  switchFullScreen(library, theWindow);
  EXPECT_EQ(window.flags, 0u);
}

}  // namespace

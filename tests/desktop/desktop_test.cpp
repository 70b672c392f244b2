// The desktop stand-in's own pieces: the keyboard and gamepads as the pad, the
// window's scale and the frame pacing. Events go in through SDL's own queue,
// as the library delivers them from a keyboard or a controller.
#include "platform/desktop/desktop.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/pad_events.h"

namespace {

SDL_Event keyEvent(bool pressed, SDLKey key, SDLMod mod = KMOD_NONE) {
  SDL_Event event = {};
  event.key.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  return event;
}
SDL_Event keyDown(SDLKey key, SDLMod mod = KMOD_NONE) { return keyEvent(true, key, mod); }
SDL_Event keyUp(SDLKey key) { return keyEvent(false, key); }

// Joystick events come from pad 0 unless a case names another.
SDL_Event joyButton(bool pressed, Uint8 button, Uint8 pad) {
  SDL_Event event = {};
  event.jbutton.type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  event.jbutton.which = pad;
  event.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.jbutton.button = button;
  return event;
}
SDL_Event joyDown(Uint8 button, Uint8 pad = 0) { return joyButton(true, button, pad); }
SDL_Event joyUp(Uint8 button, Uint8 pad = 0) { return joyButton(false, button, pad); }

SDL_Event hat(Uint8 value, Uint8 pad = 0) {
  SDL_Event event = {};
  event.jhat.type = SDL_JOYHATMOTION;
  event.jhat.which = pad;
  event.jhat.value = value;
  return event;
}

SDL_Event axis(Uint8 which, Sint16 value, Uint8 pad = 0) {
  SDL_Event event = {};
  event.jaxis.type = SDL_JOYAXISMOTION;
  event.jaxis.which = pad;
  event.jaxis.axis = which;
  event.jaxis.value = value;
  return event;
}

SDL_Event windowClose() {
  SDL_Event event = {};
  event.type = SDL_QUIT;
  return event;
}

// SDL with the dummy video driver, and the desktop pad opened on it.
class DesktopPad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    pad = padOpen();
  }
  void TearDown() override {
    padClose(pad);
    SDL_Quit();
  }

  // Pushes the raw events into SDL's queue and reads what the game receives.
  std::vector<PadEvent> play(std::vector<SDL_Event> raw) {
    for (SDL_Event& event : raw) EXPECT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
    std::vector<PadEvent> received;
    SDL_Event event;
    while (pollEvent(&event)) {
      EXPECT_TRUE(event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP);
      EXPECT_EQ(event.jbutton.which, 0);
      received.push_back({event.type == SDL_JOYBUTTONDOWN, event.jbutton.button});
    }
    return received;
  }

  Pad* pad = nullptr;
};

struct PadCase {
  const char* name;
  std::vector<SDL_Event> raw;
  std::vector<PadEvent> expected;
};

void PrintTo(const PadCase& c, std::ostream* out) { *out << c.name; }

class Keyboard : public DesktopPad, public testing::WithParamInterface<PadCase> {};

TEST_P(Keyboard, PlaysThePadButtons) { EXPECT_EQ(play(GetParam().raw), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Desktop, Keyboard,
    testing::Values(
        PadCase{
            "Arrows",
            {keyDown(SDLK_UP), keyUp(SDLK_UP), keyDown(SDLK_LEFT), keyDown(SDLK_DOWN),
             keyDown(SDLK_RIGHT)},
            {down(buttonUp), up(buttonUp), down(buttonLeft), down(buttonDown), down(buttonRight)}},
        PadCase{"EnterAndEscape",
                {keyDown(SDLK_RETURN), keyUp(SDLK_RETURN), keyDown(SDLK_KP_ENTER),
                 keyDown(SDLK_ESCAPE), keyUp(SDLK_ESCAPE)},
                {down(buttonStart), up(buttonStart), down(buttonStart), down(buttonSelect),
                 up(buttonSelect)}},
        PadCase{"ShiftAndFaceButtons",
                {keyDown(SDLK_LSHIFT), keyDown(SDLK_z), keyDown(SDLK_x), keyDown(SDLK_c),
                 keyDown(SDLK_v), keyUp(SDLK_v)},
                {down(buttonL), down(buttonA), down(buttonB), down(buttonX), down(buttonY),
                 up(buttonY)}},
        // Each key holds its button by itself: letting go of one of two keys
        // that play the same button leaves it held (until after X is pressed).
        PadCase{"BothShiftKeys",
                {keyDown(SDLK_LSHIFT), keyDown(SDLK_RSHIFT), keyUp(SDLK_RSHIFT), keyDown(SDLK_c),
                 keyUp(SDLK_LSHIFT)},
                {down(buttonL), down(buttonX), up(buttonL)}},
        PadCase{"ReturnAndKeypadEnter",
                {keyDown(SDLK_RETURN), keyDown(SDLK_KP_ENTER), keyUp(SDLK_RETURN), keyDown(SDLK_c),
                 keyUp(SDLK_KP_ENTER)},
                {down(buttonStart), down(buttonX), up(buttonStart)}},
        PadCase{"KeysThePadLacks", {keyDown(SDLK_a), keyDown(SDLK_SPACE), keyUp(SDLK_a)}, {}},
        // The full-screen keys belong to the desktop; Return let go after
        // Alt+Enter is no release of a Start never pressed.
        PadCase{"FullScreenKeysNeverReachTheGame",
                {keyDown(SDLK_F11), keyUp(SDLK_F11), keyDown(SDLK_RETURN, KMOD_LALT),
                 keyUp(SDLK_RETURN), keyDown(SDLK_KP_ENTER, KMOD_RALT), keyUp(SDLK_KP_ENTER)},
                {}},
        PadCase{"WindowCloseIsSelectPressedAndReleased",
                {windowClose()},
                {down(buttonSelect), up(buttonSelect)}}),
    [](const testing::TestParamInfo<PadCase>& info) { return std::string(info.param.name); });

struct GamepadCase {
  const char* name;
  GamepadLayout layout;
  std::vector<SDL_Event> raw;
  std::vector<PadEvent> expected;
};

void PrintTo(const GamepadCase& c, std::ostream* out) { *out << c.name; }

class Gamepad : public DesktopPad, public testing::WithParamInterface<GamepadCase> {};

TEST_P(Gamepad, PlaysThePadButtons) {
  useGamepadLayout(GetParam().layout);
  EXPECT_EQ(play(GetParam().raw), GetParam().expected);
}

constexpr Sint16 fullLeft = -32768, fullRight = 32767, halfway = 16000, diagonal = 23170,
                 pastHalfway = 17000, nearerTheMiddle = 14000;
constexpr GamepadLayout controller = GamepadLayout::controller, raw = GamepadLayout::raw;

INSTANTIATE_TEST_SUITE_P(
    Desktop, Gamepad,
    testing::Values(
        // sdl12-compat's controller layout: A B X Y Back Guide Start, the
        // sticks' buttons, the shoulders and the d-pad as buttons 11 to 14.
        GamepadCase{"ControllerFaceButtons",
                    controller,
                    {joyDown(0), joyDown(1), joyDown(2), joyDown(3), joyUp(3)},
                    {down(buttonA), down(buttonB), down(buttonX), down(buttonY), up(buttonY)}},
        GamepadCase{"ControllerStartBackAndShoulder",
                    controller,
                    {joyDown(6), joyUp(6), joyDown(4), joyDown(9), joyDown(10), joyDown(5)},
                    {down(buttonStart), up(buttonStart), down(buttonSelect), down(buttonL)}},
        GamepadCase{
            "ControllerDpadButtons",
            controller,
            {joyDown(11), joyDown(12), joyDown(13), joyDown(14), joyUp(11)},
            {down(buttonUp), down(buttonDown), down(buttonLeft), down(buttonRight), up(buttonUp)}},
        // Raw buttons as Linux numbers an Xbox-style pad.
        GamepadCase{"RawButtons",
                    raw,
                    {joyDown(0), joyDown(1), joyDown(2), joyDown(3), joyDown(4), joyDown(6),
                     joyDown(7), joyDown(5), joyDown(11)},
                    {down(buttonA), down(buttonB), down(buttonX), down(buttonY), down(buttonL),
                     down(buttonSelect), down(buttonStart)}},
        GamepadCase{"HatDirectionsAndDiagonals",
                    raw,
                    {hat(SDL_HAT_UP), hat(SDL_HAT_RIGHTUP), hat(SDL_HAT_RIGHT),
                     hat(SDL_HAT_CENTERED), hat(SDL_HAT_LEFTDOWN)},
                    {down(buttonUp), down(buttonRight), up(buttonUp), up(buttonRight),
                     down(buttonDown), down(buttonLeft)}},
        GamepadCase{"HatOnTheControllerLayout",
                    controller,
                    {hat(SDL_HAT_DOWN), hat(SDL_HAT_CENTERED)},
                    {down(buttonDown), up(buttonDown)}},
        // The left stick: half its travel is the dead zone, a diagonal holds
        // both directions, and back in the middle lets them go.
        GamepadCase{"StickPastHalfWay",
                    raw,
                    {axis(0, halfway), axis(1, -halfway), axis(0, 0), axis(1, 0),
                     axis(0, fullRight), axis(1, fullLeft), axis(0, 0), axis(1, 0)},
                    {down(buttonRight), down(buttonUp), up(buttonRight), up(buttonUp)}},
        GamepadCase{"StickDiagonal",
                    controller,
                    {axis(0, -diagonal), axis(1, diagonal), axis(0, -nearerTheMiddle),
                     axis(1, nearerTheMiddle)},
                    {down(buttonLeft), down(buttonDown), up(buttonLeft), up(buttonDown)}},
        // A stick resting about half-way holds its direction until it comes
        // back a little nearer the middle.
        GamepadCase{"StickTremblingAroundHalfWay",
                    raw,
                    {axis(0, pastHalfway), axis(0, halfway), axis(0, pastHalfway), axis(0, halfway),
                     axis(0, nearerTheMiddle), axis(0, halfway)},
                    {down(buttonRight), up(buttonRight)}},
        GamepadCase{"StickAcrossTheMiddle",
                    raw,
                    {axis(0, fullLeft), axis(0, fullRight)},
                    {down(buttonLeft), up(buttonLeft), down(buttonRight)}},
        GamepadCase{"OtherAxesDoNothing", controller, {axis(2, fullLeft), axis(4, fullRight)}, {}},
        // A direction held from two places stays held until both let go.
        GamepadCase{"HeldByKeyAndDpad",
                    raw,
                    {keyDown(SDLK_UP), hat(SDL_HAT_UP), keyUp(SDLK_UP), hat(SDL_HAT_CENTERED)},
                    {down(buttonUp), up(buttonUp)}},
        GamepadCase{"HeldByStickAndDpad",
                    controller,
                    {axis(0, fullLeft), joyDown(13), axis(0, 0), joyUp(13), keyDown(SDLK_LEFT)},
                    {down(buttonLeft), up(buttonLeft), down(buttonLeft)}},
        // Each pad holds its own buttons: a second pad, or an accelerometer
        // that shows as one, lets go of nothing the first holds (until after
        // X is pressed).
        GamepadCase{"TwoPadsHats",
                    raw,
                    {hat(SDL_HAT_UP, 0), hat(SDL_HAT_CENTERED, 1), keyDown(SDLK_c),
                     hat(SDL_HAT_CENTERED, 0)},
                    {down(buttonUp), down(buttonX), up(buttonUp)}},
        GamepadCase{"TwoPadsButtons",
                    raw,
                    {joyDown(0, 0), joyDown(0, 1), joyUp(0, 1), keyDown(SDLK_c), joyUp(0, 0)},
                    {down(buttonA), down(buttonX), up(buttonA)}},
        GamepadCase{
            "AccelerometerBesideAStick",
            raw,
            {axis(0, fullLeft, 0), axis(0, 0, 1), axis(1, 300, 1), keyDown(SDLK_c), axis(0, 0, 0)},
            {down(buttonLeft), down(buttonX), up(buttonLeft)}}),
    [](const testing::TestParamInfo<GamepadCase>& info) { return std::string(info.param.name); });

// Which library this process really runs on, read from what it has loaded.
bool loadedSdl12Compat() {
  std::ifstream maps("/proc/self/maps");
  std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find("sdl12-compat/libSDL-1.2") != std::string::npos;
}

TEST(DesktopLibrary, TellsSdl12CompatFromClassicSdl) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_EQ(onSdl12Compat(), loadedSdl12Compat());
  SDL_Quit();
}

// A pad made by SDL2 under sdl12-compat, as SDL2's virtual joysticks make one:
// a known controller, or an arcade stick that SDL2's database does not know.
// The test holds SDL2's joystick subsystem open, so that the pad outlives the
// restart of sdl12-compat's joysticks when the desktop stand-in opens the pad.
class VirtualPad {
 public:
  VirtualPad(int type, int buttons, int hats)
      : sdl2(dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
    if (!sdl2) return;
    sdl2Call<int(Uint32)>("SDL_InitSubSystem")(sdl2JoystickSubsystem);
    device = sdl2Call<int(int, int, int, int)>("SDL_JoystickAttachVirtual")(type, 6, buttons, hats);
  }
  ~VirtualPad() {
    if (!sdl2) return;
    if (device >= 0) sdl2Call<int(int)>("SDL_JoystickDetachVirtual")(device);
    sdl2Call<void(Uint32)>("SDL_QuitSubSystem")(sdl2JoystickSubsystem);
    dlclose(sdl2);
  }
  bool attached() const { return device >= 0; }

 private:
  static constexpr Uint32 sdl2JoystickSubsystem = 0x200;
  template <typename Function>
  Function* sdl2Call(const char* name) {
    return reinterpret_cast<Function*>(dlsym(sdl2, name));
  }
  void* sdl2;
  int device = -1;
};

constexpr int sdl2GameController = 1, sdl2ArcadeStick = 3;

struct PadShapeCase {
  const char* name;
  int type, buttons, hats;
  const char* setting;  // the player's SDL12COMPAT_USE_GAME_CONTROLLERS, or none
  std::vector<std::pair<Uint8, int>> rawToPad;  // raw button, pad button or -1
};
void PrintTo(const PadShapeCase& c, std::ostream* out) { *out << c.name; }

class PadLayout : public testing::TestWithParam<PadShapeCase> {};

// Every pad plays, and its buttons are read as the pad it turned out to be.
TEST_P(PadLayout, FollowsWhatTheOpenedPadReports) {
  const PadShapeCase& c = GetParam();
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  if (!loadedSdl12Compat()) {
    SDL_Quit();
    GTEST_SKIP() << "only sdl12-compat has SDL2 underneath to make a pad";
  }
  if (c.setting)
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", c.setting, 1);
  else
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
  {
    VirtualPad virtualPad(c.type, c.buttons, c.hats);
    ASSERT_TRUE(virtualPad.attached());
    // The game starts with the pad already there.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    Pad* pad = padOpen();
    EXPECT_EQ(SDL_NumJoysticks(), 1) << "the pad was hidden";
    for (const auto& [rawButton, padButton] : c.rawToPad) {
      SDL_Event pressed = joyDown(rawButton), released = joyUp(rawButton);
      SDL_PushEvent(&pressed);
      SDL_PushEvent(&released);
      SDL_Event event;
      const int received = pollEvent(&event) ? event.jbutton.button : -1;
      EXPECT_EQ(received, padButton) << "raw button " << int(rawButton);
      while (pollEvent(&event)) {
      }
    }
    padClose(pad);
  }
  SDL_Quit();
  unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
}

INSTANTIATE_TEST_SUITE_P(Desktop, PadLayout,
                         testing::Values(
                             // The stand-in turns controller mode on: Start is 6, Back 4.
                             PadShapeCase{"KnownControllerInControllerMode",
                                          sdl2GameController,
                                          15,
                                          1,
                                          nullptr,
                                          {{6, buttonStart}, {4, buttonSelect}, {0, buttonA}}},
                             // Controller mode would hide it: it plays by its raw buttons.
                             PadShapeCase{"ArcadeStickTheDatabaseLacks",
                                          sdl2ArcadeStick,
                                          8,
                                          0,
                                          nullptr,
                                          {{0, buttonA}, {7, buttonStart}, {6, buttonSelect}}},
                             // sdl12-compat reads the setting as a number: "yes" leaves it off.
                             PadShapeCase{"SettingTheLibraryReadsAsOff",
                                          sdl2GameController,
                                          15,
                                          1,
                                          "yes",
                                          {{7, buttonStart}, {4, buttonL}, {6, buttonSelect}}}),
                         [](const testing::TestParamInfo<PadShapeCase>& info) {
                           return std::string(info.param.name);
                         });

// Classic SDL 1.2, and sdl12-compat versions without controller mode, give
// pads as their drivers number them, whatever their shape.
TEST(DesktopGamepadLayout, IsTheControllersOnlyForItsShapeOnSdl12Compat) {
  EXPECT_EQ(layoutFromShape(true, 7, 22, 0), GamepadLayout::controller);
  EXPECT_EQ(layoutFromShape(false, 7, 22, 0), GamepadLayout::raw);
  EXPECT_EQ(layoutFromShape(true, 6, 15, 1), GamepadLayout::raw);
  EXPECT_EQ(layoutFromShape(true, 7, 22, 1), GamepadLayout::raw);
}

TEST(DesktopWindow, ChoosesTheLargestScaleWithinFourFifthsOfTheScreen) {
  struct Case {
    int pictureWidth, pictureHeight, screenWidth, screenHeight, scale;
  };
  const Case cases[] = {
      {320, 240, 1920, 1080, 3}, {360, 288, 1920, 1080, 3}, {320, 240, 1366, 768, 2},
      {320, 240, 800, 600, 2},   {320, 240, 799, 600, 1},   {320, 240, 640, 480, 1},
      {320, 240, 3840, 2160, 7}, {320, 240, 0, 0, 1},       {320, 240, 100000, 100000, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseWindowScale(c.pictureWidth, c.pictureHeight, c.screenWidth, c.screenHeight),
              c.scale)
        << c.pictureWidth << "x" << c.pictureHeight << " on " << c.screenWidth << "x"
        << c.screenHeight;
  }
}

TEST(DesktopWindow, ReadsThePlayersScaleAsAWholeNumberFromOneTo16) {
  struct Case {
    const char* text;
    int scale;
  };
  const Case cases[] = {{"1", 1},
                        {"2", 2},
                        {"16", 16},
                        {"17", 0},
                        {"0", 0},
                        {"-2", 0},
                        {"+2", 0},
                        {" 2", 0},
                        {"2x", 0},
                        {"2.5", 0},
                        {"", 0},
                        {"two", 0},
                        {"99999999999999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(parseWindowScale(c.text), c.scale) << '"' << c.text << '"';
}

// The settings sdl12-compat reads when the video mode is set, and what the
// stand-in leaves in them.
class WindowSettings : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : names) unsetenv(name);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_Quit();
    for (const char* name : names) unsetenv(name);
  }
  std::string setting(const char* name) {
    const char* value = getenv(name);
    return value ? value : "<unset>";
  }
  const char* names[4] = {"QUORBELLINAX_SCALE", "SDL12COMPAT_WINDOW_SCALING",
                          "SDL12COMPAT_SCALE_METHOD", "SDL_RENDER_SCALE_QUALITY"};
};

TEST_F(WindowSettings, OpeningTheDisplayScalesTheWindowOnSdl12CompatOnly) {
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  const int screenScale = chooseWindowScale(320, 240, info->current_w, info->current_h);
  SDL_Rect size;
  ASSERT_EQ(queryTvOutput(&size), 0);
  platformOpeningDisplay(size.w, size.h);
  if (loadedSdl12Compat()) {
    EXPECT_EQ(setting("SDL12COMPAT_WINDOW_SCALING"), std::to_string(screenScale));
    EXPECT_EQ(setting("SDL12COMPAT_SCALE_METHOD"), "nearest");
    EXPECT_EQ(setting("SDL_RENDER_SCALE_QUALITY"), "nearest");
  } else {
    EXPECT_EQ(setting("SDL12COMPAT_WINDOW_SCALING"), "<unset>");
  }
  // The game still gets the mode it asks for, whatever the window's scale.
  SDL_Surface* screen = SDL_SetVideoMode(size.w, size.h, 16, SDL_HWSURFACE);
  ASSERT_NE(screen, nullptr) << SDL_GetError();
  EXPECT_EQ(screen->w, 320);
  EXPECT_EQ(screen->h, 240);
}

TEST_F(WindowSettings, ThePlayersChoicesStay) {
  if (!loadedSdl12Compat()) GTEST_SKIP() << "classic SDL 1.2 keeps the window at 1x";
  setenv("QUORBELLINAX_SCALE", "5", 1);
  SDL_Rect size;
  queryTvOutput(&size);
  platformOpeningDisplay(size.w, size.h);
  EXPECT_EQ(setting("SDL12COMPAT_WINDOW_SCALING"), "5");

  unsetenv("SDL_RENDER_SCALE_QUALITY");
  setenv("SDL12COMPAT_WINDOW_SCALING", "2.5", 1);
  setenv("SDL12COMPAT_SCALE_METHOD", "linear", 1);
  platformOpeningDisplay(size.w, size.h);
  EXPECT_EQ(setting("SDL12COMPAT_WINDOW_SCALING"), "2.5");
  EXPECT_EQ(setting("SDL12COMPAT_SCALE_METHOD"), "linear");
  EXPECT_EQ(setting("SDL_RENDER_SCALE_QUALITY"), "<unset>");
}

TEST(DesktopPacing, KeepsToTheRefreshRateAnd60HzWhenUnknown) {
  EXPECT_NEAR(framePeriodMs(60), 16.667, 0.001);
  EXPECT_NEAR(framePeriodMs(0), 16.667, 0.001);
  EXPECT_NEAR(framePeriodMs(-1), 16.667, 0.001);
  EXPECT_NEAR(framePeriodMs(144), 6.944, 0.001);
  EXPECT_NEAR(framePeriodMs(50), 20.0, 0.001);
}

// A lower bound only: a busy machine can make frames later, never sooner.
TEST(DesktopPacing, NeverPutsFramesOnTheScreenFasterThanTheRefresh) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  constexpr int frames = 20;
  waitForNextFrame();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) waitForNextFrame();
  std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed.count(), (frames - 1) * framePeriodMs(0));
  SDL_Quit();
}

// The display step: which pictures go to the window. Each case starts from a
// picture that was just shown, then does something and says whether the same
// surface must be shown again.
struct ShowCase {
  const char* name;
  void (*between)(SDL_Surface* picture);
  bool shownAgain;
};
void PrintTo(const ShowCase& c, std::ostream* out) { *out << c.name; }

void pushAndDrain(Uint8 type) {
  SDL_Event event = {};
  event.type = type;
  SDL_PushEvent(&event);
  SDL_Event drained;
  while (pollEvent(&drained)) {
  }
}

const ShowCase showCases[] = {
    {"SamePictureIsNotSentAgain", [](SDL_Surface*) {}, false},
    {"OnePixelChangedIsSent",
     [](SDL_Surface* picture) {
       Uint8* lastRow = static_cast<Uint8*>(picture->pixels) + picture->pitch * (picture->h - 1);
       reinterpret_cast<Uint16*>(lastRow)[picture->w - 1] ^= 1;
     },
     true},
    {"RedrawnTheSameIsNotSentAgain",
     [](SDL_Surface* picture) {
       SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0, 0, 0));
     },
     false},
    {"ExposedWindowGetsItAgain", [](SDL_Surface*) { pushAndDrain(SDL_VIDEOEXPOSE); }, true},
    {"UncoveredOrRestoredWindowGetsItAgain", [](SDL_Surface*) { pushAndDrain(SDL_ACTIVEEVENT); },
     true},
    {"ResizedWindowGetsItAgain", [](SDL_Surface*) { pushAndDrain(SDL_VIDEORESIZE); }, true},
    {"FullScreenAndBackGetItAgain",
     [](SDL_Surface*) {
       toggleFullScreen();
       toggleFullScreen();
     },
     true},
};

class DisplayStep : public testing::TestWithParam<ShowCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    picture_ = SDL_SetVideoMode(320, 240, 16, SDL_HWSURFACE);
    ASSERT_NE(picture_, nullptr) << SDL_GetError();
    padOpen();
  }
  void TearDown() override { SDL_Quit(); }
  SDL_Surface* picture_ = nullptr;
};

TEST_P(DisplayStep, SendsOnlyWhatTheWindowDoesNotShow) {
  SDL_FillRect(picture_, nullptr, SDL_MapRGB(picture_->format, 0, 0, 0));
  pictureNeedsShowing(picture_);
  ASSERT_FALSE(pictureNeedsShowing(picture_)) << "a picture just shown was sent again";
  GetParam().between(picture_);
  EXPECT_EQ(pictureNeedsShowing(picture_), GetParam().shownAgain);
  // Whatever was sent is the window's picture now.
  EXPECT_FALSE(pictureNeedsShowing(picture_));
}

INSTANTIATE_TEST_SUITE_P(Desktop, DisplayStep, testing::ValuesIn(showCases),
                         [](const testing::TestParamInfo<ShowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

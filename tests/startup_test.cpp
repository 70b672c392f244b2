// Start-up and shutdown of the built program and of the game run through the
// scripted platform: the progress messages, the failure paths and the settings
// file left behind.
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/display.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"
#include "support/test_support.h"

namespace {

const char lcdMode[] = "Succesfully Set 320x240x16\n";
const char tvMode[] = "Succesfully Set 360x288x16\n";

// The messages up to the joystick, with the display mode in the middle.
std::string startUpToJoystick(const char* mode) {
  return std::string("SDL Succesfully initialized\n") + mode + "Succesfully Created Buffer\n";
}

std::string normalStart(const char* mode) {
  return startUpToJoystick(mode) +
         "Audio Succesfully initialised!\n"
         "Succesfully initialized TTF\n"
         "Succesfully Loaded fonts\n";
}

// What a first run leaves behind, on the LCD (the default TV offsets carried
// through) and on the TV output (the centred picture) alike.
const char firstRunSettings[] = "Volume=128\nStartScreenX=20\nStartScreenY=24\n";

const std::vector<std::string> dummyDrivers = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// A sound device that cannot be opened: SDL's file-writing sound driver with its
// file in a folder that does not exist. Both SDL 1.2 libraries start their
// sound with it and fail only to open it, where a missing driver would already
// fail SDL_Init on sdl12-compat.
std::string unopenableSoundFile(const TempDir& folder) {
  return folder.path() + "/no-such-folder/sound.raw";
}

// An environment variable set for one test and put back as it was.
class ScopedSetting {
 public:
  ScopedSetting(const char* name, const std::string& value) : name_(name) {
    const char* previous = getenv(name);
    hadValue_ = previous != nullptr;
    if (hadValue_) previous_ = previous;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedSetting() {
    if (hadValue_)
      setenv(name_, previous_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool hadValue_;
  std::string previous_;
};

std::vector<std::string> withTv(bool onTv) {
  std::vector<std::string> environment = dummyDrivers;
  if (onTv) environment.push_back("GP2X_TVOUT=1");
  return environment;
}

struct SignalCase {
  const char* name;
  bool onTv;
  int signal;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) { return out << c.name; }

class ProgramStart : public testing::TestWithParam<SignalCase> {};

// A signal on the first screen leaves through the normal shutdown, which
// writes the settings file, and the exit status is still 0.
TEST_P(ProgramStart, PrintsEveryStepAndEndsCleanlyOnASignal) {
  const SignalCase& c = GetParam();
  TempDir folder;
  folder.addFont();
  ProgramRun run =
      runProgram(folder.path(), withTv(c.onTv), "Succesfully Loaded fonts\n", c.signal);
  EXPECT_EQ(run.out, normalStart(c.onTv ? tvMode : lcdMode));
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("settings.dat"), firstRunSettings);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramStart,
                         testing::Values(SignalCase{"LcdSigterm", false, SIGTERM},
                                         SignalCase{"LcdSigint", false, SIGINT},
                                         SignalCase{"TvSigterm", true, SIGTERM},
                                         SignalCase{"TvSigint", true, SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ProgramStartFailure, WithoutAFontEndsAfterTheFontMessageAndWritesNoSettings) {
  for (bool onTv : {false, true}) {
    SCOPED_TRACE(onTv ? "TV output" : "LCD");
    TempDir folder;
    ProgramRun run = runProgram(folder.path(), withTv(onTv));
    EXPECT_EQ(run.out, startUpToJoystick(onTv ? tvMode : lcdMode) +
                           "Audio Succesfully initialised!\n"
                           "Succesfully initialized TTF\n"
                           "Failed to Load fonts\n");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(folder.exists("settings.dat"));
  }
}

// Without a sound device the game says so, with SDL's reason on the next line,
// and carries on: it reaches the first screen and shuts down normally.
TEST(ProgramStartFailure, WithoutSoundReportsItAndStillRuns) {
  TempDir folder;
  folder.addFont();
  ProgramRun run = runProgram(folder.path(),
                              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk",
                               "SDL_DISKAUDIOFILE=" + unopenableSoundFile(folder)},
                              "Succesfully Loaded fonts\n", SIGTERM);
  const std::string before = startUpToJoystick(lcdMode) + "Failed to initialise sound!\n";
  const std::string after = "Succesfully initialized TTF\nSuccesfully Loaded fonts\n";
  ASSERT_EQ(run.out.compare(0, before.size(), before), 0) << run.out;
  ASSERT_GT(run.out.size(), before.size() + after.size()) << run.out;
  const std::string reason =
      run.out.substr(before.size(), run.out.size() - before.size() - after.size());
  EXPECT_EQ(run.out.substr(run.out.size() - after.size()), after) << run.out;
  EXPECT_GT(reason.size(), 1u) << "no SDL error text";
  EXPECT_EQ(reason.find('\n'), reason.size() - 1) << "the reason is not one line: " << reason;
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("settings.dat"), firstRunSettings);
}

// The game run in this process through the scripted pad.
struct GameRun {
  int result;
  std::string out;
};

GameRun runScriptedGame() {
  testing::internal::CaptureStdout();
  int result = runGame();
  return {result, testing::internal::GetCapturedStdout()};
}

// The pad, SDL, the sound mixer and the font engine are all shut down again.
void expectEverythingClosed() {
  EXPECT_FALSE(padIsOpen()) << "the pad is still open";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "SDL is still open";
  int frequency, channels;
  Uint16 format;
  EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the mixer is still open";
  EXPECT_EQ(TTF_WasInit(), 0) << "the font engine is still open";
}

// An empty script quits at once: its end delivers Select on the first screen.
TEST(ScriptedStart, QuittingAtOnceWritesTheFirstRunSettings) {
  for (bool onTv : {false, true}) {
    SCOPED_TRACE(onTv ? "TV output" : "LCD");
    TempDir folder;
    folder.addFont();
    scripted::reset();
    scripted::setTvOutput(onTv);
    GameRun run = runScriptedGame();
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.out, normalStart(onTv ? tvMode : lcdMode));
    EXPECT_EQ(folder.read("settings.dat"), firstRunSettings);
    expectEverythingClosed();
  }
}

// A start-up that fails must unwind everything, so that the next run in the
// same process starts from scratch and plays.
TEST(ScriptedStart, AfterAFailedStartTheGameRunsAgain) {
  const struct {
    const char* name;
    bool padPresent;
    bool font;
    std::string out;
  } failures[] = {
      {"no pad", false, true, startUpToJoystick(lcdMode) + "Failed to open joystick(0)!\n"},
      {"no font", true, false,
       startUpToJoystick(lcdMode) +
           "Audio Succesfully initialised!\nSuccesfully initialized TTF\nFailed to Load fonts\n"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    {
      TempDir folder;
      if (failure.font) folder.addFont();
      scripted::reset();
      scripted::setPadPresent(failure.padPresent);
      GameRun failed = runScriptedGame();
      EXPECT_EQ(failed.result, 0);
      EXPECT_EQ(failed.out, failure.out);
      EXPECT_FALSE(folder.exists("settings.dat"));
      expectEverythingClosed();
    }
    TempDir folder;
    folder.addFont();
    scripted::reset();
    GameRun again = runScriptedGame();
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.out, normalStart(lcdMode));
    EXPECT_EQ(folder.read("settings.dat"), firstRunSettings);
  }
}

// Without a sound device the title menu still comes up on the display.
TEST(ScriptedStart, WithoutSoundTheTitleMenuIsShown) {
  TempDir folder;
  folder.addFont();
  ScopedSetting driver("SDL_AUDIODRIVER", "disk");
  ScopedSetting file("SDL_DISKAUDIOFILE", unopenableSoundFile(folder));
  scripted::reset();
  scripted::addFrame(0);
  Box firstFrame = {0, 0, 0, 0};
  scripted::setFrameObserver([&](int frame) {
    if (frame == 1) firstFrame = litBox(screen);
  });
  GameRun run = runScriptedGame();

  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(audioOpen, 0);
  EXPECT_EQ(run.out.find(startUpToJoystick(lcdMode) + "Failed to initialise sound!\n"), 0u)
      << run.out;
  EXPECT_NE(run.out.find("Succesfully Loaded fonts\n"), std::string::npos) << run.out;
  EXPECT_GT(firstFrame.w, 0) << "nothing on the display after the first frame";
  EXPECT_EQ(folder.read("settings.dat"), firstRunSettings);
}

}  // namespace

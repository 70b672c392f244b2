// Start-up and shutdown of the built program and of the game run through the
// scripted platform.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/test_support.h"

namespace {

const char normalStart[] =
    "SDL Succesfully initialized\n"
    "Succesfully Set 320x240x16\n"
    "Succesfully Created Buffer\n"
    "Audio Succesfully initialised!\n"
    "Succesfully initialized TTF\n"
    "Succesfully Loaded fonts\n";

TEST(Startup, NormalStartPrintsEveryStepAndLeavesOnSigterm) {
  TempDir folder;
  folder.addFont();
  ProgramRun run = runProgram(folder.path(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                              "Succesfully Loaded fonts\n", SIGTERM);
  EXPECT_EQ(run.out, normalStart);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace

// Saves of the settings file raced against each other and killed half-way.
#include "support/save_races.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "app/display.h"
#include "app/settings.h"

namespace saveRaces {

void prepareSave(int n) {
  // With the LCD chosen, a save writes savedTvX and savedTvY as they stand, which savedText()
  // relies on.
  tvOutput = 0;
  volume = n;
  savedTvX = 3 * n;
  savedTvY = -n;
}

std::string savedText(int n) {
  return "Volume=" + std::to_string(n) + "\nStartScreenX=" + std::to_string(3 * n) +
         "\nStartScreenY=" + std::to_string(-n) + "\n";
}

// Rebuilds the whole text from the number after "Volume=" (7 characters), so a file cut short or
// mixed from two saves differs: volume 12 demands offsets 36 and -12.
bool isCompleteSave(const std::string& contents) {
  return contents.rfind("Volume=", 0) == 0 &&
         contents == savedText(std::atoi(contents.c_str() + 7));
}

// Leaves save 5 in the file, so twoGamesAtOnce() has a complete save to read even if its first
// kill comes before any child has saved.
int microsecondsPerSave() {
  constexpr int saves = 5;
  const auto start = std::chrono::steady_clock::now();
  for (int n = 1; n <= saves; ++n) {
    prepareSave(n);
    saveSettings();
  }
  const auto spent = std::chrono::steady_clock::now() - start;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(spent).count() /
                          saves);
}

void saveForever(int first) {
  for (int n = first;; ++n) {
    prepareSave(n);
    saveSettings();
  }
}

std::string twoGamesAtOnce(int rounds, unsigned seed,
                           const std::function<std::string()>& readSettings) {
  // At 20000 microseconds a save the window is 80000; quick saves get 30000.
  const int killWindowUs = std::max(30000, 4 * microsecondsPerSave());
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killAfterUs(0, killWindowUs);
  std::fflush(nullptr);
  const pid_t steady = fork();
  if (steady == 0) saveForever(1);
  std::string failure;
  for (int round = 1; round <= rounds && failure.empty(); ++round) {
    const pid_t killed = fork();
    // Round 2 counts from 2000000, so the number shows which process saved. Tripled offsets must
    // fit an int, which limits rounds to 715.
    if (killed == 0) saveForever(round * 1000000);
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    const std::string now = readSettings();
    if (!isCompleteSave(now))
      failure = "after kill " + std::to_string(round) + " settings.dat holds \"" + now + "\"";
  }
  // A failure ends the loop instead of returning, so the endless saver is always stopped here.
  kill(steady, SIGKILL);
  waitpid(steady, nullptr, 0);
  return failure;
}

}  // namespace saveRaces

// Reading and writing "./settings.dat".
#include "app/settings.h"

#include <SDL_mixer.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/app.h"
#include "app/display.h"

int volume = defaultVolume;
int savedTvX = defaultTvX;
int savedTvY = defaultTvY;

namespace {

const char settingsPath[] = "./settings.dat";
// The new contents are written beside the old file and then replace it in one
// step, so that a crash or a power cut during the save leaves the old file or
// the new one, never an empty or half-written one.
const char pendingPath[] = "./settings.dat.tmp";

void applyVolume(int level) {
  if (!audioOpen) return;
  Mix_Volume(0, level);
  Mix_Volume(1, level);
  Mix_VolumeMusic(level);
}

// Each entry is read where the one before stopped; an entry that does not
// match leaves its variable as it was.
void readEntries(std::FILE* file) {
  std::fscanf(file, "Volume=%d\n", &volume);
  applyVolume(volume);
  if (tvOutput) {
    std::fscanf(file, "StartScreenX=%d\n", &viewX);
    std::fscanf(file, "StartScreenY=%d\n", &viewY);
  } else {
    std::fscanf(file, "StartScreenX=%d\n", &savedTvX);
    std::fscanf(file, "StartScreenY=%d\n", &savedTvY);
    viewX = 0;
    viewY = 0;
  }
}

// Writes the three lines and pushes them to storage; false when any step fails.
bool writeEntries(std::FILE* file) {
  const int tvX = tvOutput ? viewX : savedTvX;
  const int tvY = tvOutput ? viewY : savedTvY;
  return std::fprintf(file, "Volume=%d\n", volume) >= 0 &&
         std::fprintf(file, "StartScreenX=%d\n", tvX) >= 0 &&
         std::fprintf(file, "StartScreenY=%d\n", tvY) >= 0 && std::fflush(file) == 0 &&
         fsync(fileno(file)) == 0;
}

// A settings file that exists but may not be written, such as one the player
// has made read-only, stays as it is: replacing it would need only the right
// to write to the folder.
bool settingsFileLocked() { return access(settingsPath, W_OK) != 0 && errno != ENOENT; }

}  // namespace

void loadSettings() {
  std::FILE* file = std::fopen(settingsPath, "r");
  if (file) {
    readEntries(file);
    std::fclose(file);
    return;
  }
  applyVolume(defaultVolume);
  viewX = (screen->w - gameBuffer->w) / 2;
  viewY = (screen->h - gameBuffer->h) / 2;
}

void saveSettings() {
  if (settingsFileLocked()) return;
  std::FILE* file = std::fopen(pendingPath, "w");
  if (!file) return;
  const bool written = writeEntries(file);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(pendingPath, settingsPath) != 0) {
    std::remove(pendingPath);
    return;
  }
  sync();
}

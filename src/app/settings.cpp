// Reading and writing "./settings.dat".
#include "app/settings.h"

#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdio>

#include "app/app.h"
#include "app/display.h"

int volume = defaultVolume;
int savedTvX = defaultTvX;
int savedTvY = defaultTvY;

namespace {

const char settingsPath[] = "./settings.dat";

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
  std::FILE* file = std::fopen(settingsPath, "w");
  if (!file) return;
  std::fprintf(file, "Volume=%d\n", volume);
  std::fprintf(file, "StartScreenX=%d\n", tvOutput ? viewX : savedTvX);
  std::fprintf(file, "StartScreenY=%d\n", tvOutput ? viewY : savedTvY);
  std::fclose(file);
  sync();
}

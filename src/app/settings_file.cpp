// Reading "./settings.dat" and the three lines every target's save writes.
#include "app/settings_file.h"

#include <SDL_mixer.h>

#include <cctype>
#include <climits>
#include <cstdio>

#include "app/app.h"
#include "app/display.h"
#include "app/settings.h"
#include "platform/platform.h"

std::string settingsPath() { return gameFilePath("settings.dat"); }

int volume = defaultVolume;
int savedTvX = defaultTvX;
int savedTvY = defaultTvY;

namespace {

void applyVolume(int level) {
  if (!audioOpen) return;
  Mix_Volume(0, level);
  Mix_Volume(1, level);
  Mix_VolumeMusic(level);
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Gives back the character that ended a match, as the formatted input does.
void unread(int c, std::FILE* file) {
  if (c != EOF) std::ungetc(c, file);
}

void skipSpaces(std::FILE* file) {
  int c;
  do c = std::getc(file);
  while (c != EOF && std::isspace(c));
  unread(c, file);
}

// Matches the key byte for byte; the first byte that differs stays unread.
bool readKey(std::FILE* file, const char* key) {
  for (; *key; ++key) {
    const int c = std::getc(file);
    if (c != static_cast<unsigned char>(*key)) {
      unread(c, file);
      return false;
    }
  }
  return true;
}

// magnitude × 10 + digit, or limit when that would pass it.
unsigned appendDigit(unsigned magnitude, unsigned digit, unsigned limit) {
  return magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
}

// Reads a number as "%d" does: whitespace, an optional sign, decimal digits.
// A number beyond the int range, which "%d" leaves undefined, saturates to
// INT_MAX or INT_MIN on every target, as the GP2X's C library does, and
// reading goes on where its digits end.
bool readNumber(std::FILE* file, int& value) {
  skipSpaces(file);
  int c = std::getc(file);
  const bool negative = c == '-';
  if (c == '+' || c == '-') c = std::getc(file);
  if (!isDigit(c)) {
    unread(c, file);
    return false;
  }
  // INT_MIN's magnitude is one more than INT_MAX's, beyond the int range: the
  // digits build an unsigned magnitude, and a negative one is negated from
  // magnitude - 1, which fits.
  const unsigned limit = negative ? static_cast<unsigned>(INT_MAX) + 1 : INT_MAX;
  unsigned magnitude = 0;
  for (; isDigit(c); c = std::getc(file)) magnitude = appendDigit(magnitude, c - '0', limit);
  unread(c, file);
  value = negative && magnitude > 0 ? -static_cast<int>(magnitude - 1) - 1
                                    : static_cast<int>(magnitude);
  return true;
}

// One entry "<key><number>" and the whitespace after it, as "<key>%d\n" reads
// it: an entry that does not match leaves its variable as it was, and the bytes
// matched so far stay read.
void readEntry(std::FILE* file, const char* key, int& value) {
  if (readKey(file, key) && readNumber(file, value)) skipSpaces(file);
}

// Each entry is read where the one before stopped.
void readEntries(std::FILE* file) {
  readEntry(file, "Volume=", volume);
  applyVolume(volume);
  if (tvOutput) {
    readEntry(file, "StartScreenX=", viewX);
    readEntry(file, "StartScreenY=", viewY);
  } else {
    readEntry(file, "StartScreenX=", savedTvX);
    readEntry(file, "StartScreenY=", savedTvY);
    viewX = 0;
    viewY = 0;
  }
}

}  // namespace

bool writeSettingsEntries(std::FILE* file) {
  const int tvX = tvOutput ? viewX : savedTvX;
  const int tvY = tvOutput ? viewY : savedTvY;
  return std::fprintf(file, "Volume=%d\n", volume) >= 0 &&
         std::fprintf(file, "StartScreenX=%d\n", tvX) >= 0 &&
         std::fprintf(file, "StartScreenY=%d\n", tvY) >= 0 && std::fflush(file) == 0;
}

void loadSettings() {
  std::FILE* file = std::fopen(settingsPath().c_str(), "r");
  if (file) {
    readEntries(file);
    std::fclose(file);
    return;
  }
  applyVolume(defaultVolume);
  viewX = (screen->w - gameBuffer->w) / 2;
  viewY = (screen->h - gameBuffer->h) / 2;
}

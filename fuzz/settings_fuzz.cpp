// Fuzzes the settings reader: any bytes as ./settings.dat, read on the LCD and
// on the TV output. The values must be the ones the C library's formatted input
// leaves, with numbers beyond the int range saturated to its limits, worked out
// here by a reader of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/display.h"
#include "app/settings.h"

namespace {

std::string folder;

// The bytes of the file and how far the entries read so far have got.
struct Input {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at = 0;

  bool atEnd() const { return at == size; }
  std::uint8_t next() const { return bytes[at]; }
};

bool isSpace(std::uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r';
}

bool isDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

void skipSpaces(Input& in) {
  while (!in.atEnd() && isSpace(in.next())) ++in.at;
}

// A decimal number as the reader stores it: beyond the int range, which the C
// library's formatted input leaves undefined, it saturates to the int's limit.
int numberAsStored(bool negative, unsigned long long magnitude, bool overflowed) {
  const unsigned long long intMax = static_cast<unsigned long long>(INT_MAX);
  if (negative)
    return overflowed || magnitude > intMax + 1
               ? INT_MIN
               : static_cast<int>(-static_cast<long long>(magnitude));
  return overflowed || magnitude > intMax ? INT_MAX : static_cast<int>(magnitude);
}

// Reads one entry "<key>=%d\n": the key must match byte for byte, the number may
// follow whitespace, and the trailing newline skips any whitespace. On a
// mismatch the bytes read so far stay consumed (a sign too) and value is kept.
void readEntry(Input& in, const char* key, int& value) {
  for (const char* k = key; *k; ++k) {
    if (in.atEnd() || in.next() != static_cast<std::uint8_t>(*k)) return;
    ++in.at;
  }
  skipSpaces(in);
  bool negative = false;
  if (!in.atEnd() && (in.next() == '+' || in.next() == '-')) {
    negative = in.next() == '-';
    ++in.at;
  }
  if (in.atEnd() || !isDigit(in.next())) return;
  unsigned long long magnitude = 0;
  bool overflowed = false;
  for (; !in.atEnd() && isDigit(in.next()); ++in.at) {
    if (magnitude > (ULLONG_MAX - 9) / 10) overflowed = true;
    if (!overflowed) magnitude = magnitude * 10 + (in.next() - '0');
  }
  value = numberAsStored(negative, magnitude, overflowed);
  skipSpaces(in);
}

struct Settings {
  int volume = defaultVolume;
  int viewX = 0, viewY = 0;
  int savedTvX = defaultTvX, savedTvY = defaultTvY;
};

Settings expectedSettings(const std::uint8_t* bytes, std::size_t size, bool onTv) {
  Input in{bytes, size};
  Settings expected;
  readEntry(in, "Volume=", expected.volume);
  readEntry(in, "StartScreenX=", onTv ? expected.viewX : expected.savedTvX);
  readEntry(in, "StartScreenY=", onTv ? expected.viewY : expected.savedTvY);
  return expected;
}

Settings loadedSettings(bool onTv) {
  tvOutput = onTv ? 1 : 0;
  volume = defaultVolume;
  savedTvX = defaultTvX;
  savedTvY = defaultTvY;
  viewX = viewY = 0;
  loadSettings();
  Settings loaded;
  loaded.volume = volume;
  loaded.viewX = viewX;
  loaded.viewY = viewY;
  loaded.savedTvX = savedTvX;
  loaded.savedTvY = savedTvY;
  return loaded;
}

void checkSame(const char* what, int loaded, int expected, bool onTv) {
  if (loaded == expected) return;
  std::fprintf(stderr, "On the %s, %s is %d where the file says %d\n", onTv ? "TV output" : "LCD",
               what, loaded, expected);
  std::abort();
}

void writeSettingsFile(const std::uint8_t* bytes, std::size_t size) {
  std::FILE* file = std::fopen("settings.dat", "wb");
  if (!file || std::fwrite(bytes, 1, size, file) != size || std::fclose(file) != 0) {
    std::perror("settings.dat");
    std::abort();
  }
}

// A folder in memory where there is one: the file is written and read thousands
// of times a second, which a disk turns into a crawl.
std::string temporaryRoot() {
  struct stat info;
  if (stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp ? tmp : "/tmp";
}

void removeFolder() {
  std::remove((folder + "/settings.dat").c_str());
  rmdir(folder.c_str());
}

}  // namespace

// The file is read from the current folder: work in a temporary one. Paths
// given to the fuzzer must therefore be absolute.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = temporaryRoot() + "/quorbellinax-settings-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
    std::perror("temporary folder");
    std::abort();
  }
  folder = pattern;
  std::atexit(removeFolder);
  // Without an audio device the reader sets no mixer volumes.
  audioOpen = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  writeSettingsFile(bytes, size);
  for (bool onTv : {false, true}) {
    const Settings loaded = loadedSettings(onTv);
    const Settings expected = expectedSettings(bytes, size, onTv);
    checkSame("the volume", loaded.volume, expected.volume, onTv);
    checkSame("the picture's x", loaded.viewX, expected.viewX, onTv);
    checkSame("the picture's y", loaded.viewY, expected.viewY, onTv);
    checkSame("the kept TV x", loaded.savedTvX, expected.savedTvX, onTv);
    checkSame("the kept TV y", loaded.savedTvY, expected.savedTvY, onTv);
  }
  return 0;
}

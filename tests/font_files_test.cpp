// A broken ./font.ttf: the built program either stops after "Failed to Load
// fonts" or plays with whatever the font can draw; it never crashes.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "support/test_support.h"

namespace {

const char startToTtf[] =
    "SDL Succesfully initialized\n"
    "Succesfully Set 320x240x16\n"
    "Succesfully Created Buffer\n"
    "Audio Succesfully initialised!\n"
    "Succesfully initialized TTF\n";

std::string gameFont() {
  std::ifstream in(fontPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string randomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The font with every `stride`-th byte in [begin, end) replaced by a random
// one: the file still looks like a font, but that part of it is garbage.
std::string scrambled(std::string font, std::size_t begin, std::size_t end, std::size_t stride,
                      unsigned seed) {
  std::mt19937 random(seed);
  for (std::size_t i = begin; i < end && i < font.size(); i += stride)
    font[i] = static_cast<char>(random());
  return font;
}

unsigned bigEndian(const std::string& bytes, std::size_t at, int count) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The game's font with one of its tables, found by its tag in the table
// directory, scrambled from `fromFraction` of its length to its end.
std::string tableScrambled(const char* tag, double fromFraction, std::size_t stride,
                           unsigned seed) {
  std::string font = gameFont();
  const unsigned tables = bigEndian(font, 4, 2);
  for (unsigned i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, tag) != 0) continue;
    const std::size_t offset = bigEndian(font, entry + 8, 4);
    const std::size_t length = bigEndian(font, entry + 12, 4);
    const std::size_t from = offset + static_cast<std::size_t>(length * fromFraction);
    return scrambled(font, from, offset + length, stride, seed);
  }
  ADD_FAILURE() << "the game's font has no table " << tag;
  return font;
}

// The glyph outlines of an OpenType font with PostScript outlines, or of a
// TrueType font.
const char* outlineTable() { return gameFont().find("CFF ") < 512 ? "CFF " : "glyf"; }

enum class Outcome { refused, refusedOrPlayed };

struct FontCase {
  const char* name;
  std::string (*contents)();
  Outcome outcome;
};

const FontCase fontCases[] = {
    {"Empty", [] { return std::string(); }, Outcome::refused},
    {"HeaderOnly", [] { return gameFont().substr(0, 12); }, Outcome::refused},
    {"RandomBytes", [] { return randomBytes(64 * 1024, 7); }, Outcome::refused},
    {"CutAfterTableDirectory", [] { return gameFont().substr(0, 512); }, Outcome::refusedOrPlayed},
    {"CutInHalf", [] { return gameFont().substr(0, gameFont().size() / 2); },
     Outcome::refusedOrPlayed},
    {"TableDirectoryScrambled", [] { return scrambled(gameFont(), 12, 512, 5, 11); },
     Outcome::refusedOrPlayed},
    {"GlyphOutlinesScrambled", [] { return tableScrambled(outlineTable(), 0.5, 11, 13); },
     Outcome::refusedOrPlayed},
    {"AllOutlinesScrambled", [] { return tableScrambled(outlineTable(), 0.0, 3, 17); },
     Outcome::refusedOrPlayed},
    {"CharacterMapScrambled", [] { return tableScrambled("cmap", 0.0, 5, 19); },
     Outcome::refusedOrPlayed},
    {"MetricsScrambled", [] { return tableScrambled("hmtx", 0.0, 1, 23); },
     Outcome::refusedOrPlayed},
};

void PrintTo(const FontCase& fontCase, std::ostream* out) { *out << fontCase.name; }

class FontFiles : public testing::TestWithParam<FontCase> {};

// SIGTERM is sent once the font has loaded, and the game leaves through its
// normal shutdown after drawing its first title menu frame with that font.
TEST_P(FontFiles, BrokenFontNeverCrashesTheGame) {
  TempDir folder;
  folder.write("font.ttf", GetParam().contents());
  ProgramRun run = runProgram(folder.path(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                              "Succesfully Loaded fonts\n", SIGTERM);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const std::string refused = std::string(startToTtf) + "Failed to Load fonts\n";
  const std::string played = std::string(startToTtf) + "Succesfully Loaded fonts\n";
  if (run.out == refused) {
    EXPECT_FALSE(folder.exists("settings.dat")) << "a refused font must not reach the shutdown";
    return;
  }
  ASSERT_EQ(GetParam().outcome, Outcome::refusedOrPlayed) << run.out;
  EXPECT_EQ(run.out, played);
  EXPECT_EQ(folder.read("settings.dat"), "Volume=128\nStartScreenX=20\nStartScreenY=24\n");
}

INSTANTIATE_TEST_SUITE_P(Broken, FontFiles, testing::ValuesIn(fontCases),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

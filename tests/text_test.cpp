// Text drawing as the player sees it: lines split at newlines and at the line
// store's limits, their places, their colour and how they blend onto the picture.
#include "screens/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/display.h"
#include "support/test_support.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr int textX = 7;
constexpr int textY = 5;
constexpr SDL_Color white8 = {255, 255, 255, 255};

// A black surface with gameBuffer's pixel format.
Surface blankSurface(int width, int height) {
  const SDL_PixelFormat* format = gameBuffer->format;
  Surface surface(SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, format->Rmask,
                                       format->Gmask, format->Bmask, format->Amask),
                  SDL_FreeSurface);
  SDL_FillRect(surface.get(), nullptr, 0);
  return surface;
}

void fill(SDL_Surface* surface, Rgb colour) {
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, colour.r, colour.g, colour.b));
}

// The colour as a surface of gameBuffer's format stores it.
Rgb storedColour(SDL_Color colour) {
  Uint8 r, g, b;
  SDL_GetRGB(SDL_MapRGB(gameBuffer->format, colour.r, colour.g, colour.b), gameBuffer->format, &r,
             &g, &b);
  return {r, g, b};
}

void drawString(SDL_Surface* target, const std::string& text, int length, int lineGap = 0,
                SDL_Color colour = white8) {
  drawText(target, font, text.data(), length, textX, textY, lineGap, colour);
}

void drawString(SDL_Surface* target, const std::string& text) {
  drawString(target, text, static_cast<int>(text.size()));
}

// One line of the expected picture: what the font draws for `text` on its
// own, placed on line `line`.
struct ExpectedLine {
  int line;
  std::string text;
};

struct SplitCase {
  const char* name;
  std::string text;
  int length;
  int lineGap;
  std::vector<ExpectedLine> lines;
};

std::string letters(int count, int firstIndex = 0) {
  std::string text;
  for (int i = firstIndex; i < firstIndex + count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

std::string numberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "L" + std::to_string(i) + "\n";
  return text;
}

std::vector<ExpectedLine> numberedExpectedLines(int count) {
  std::vector<ExpectedLine> lines;
  for (int i = 0; i < count; ++i) lines.push_back({i, "L" + std::to_string(i)});
  return lines;
}

SplitCase whole(const char* name, std::string text, std::vector<ExpectedLine> lines,
                int lineGap = 0) {
  const int length = static_cast<int>(text.size());
  return {name, std::move(text), length, lineGap, std::move(lines)};
}

std::vector<SplitCase> splitCases() {
  return {
      whole("one line", "Maze", {{0, "Maze"}}),
      whole("two lines", "Top\nBottom", {{0, "Top"}, {1, "Bottom"}}),
      whole("two newlines leave a blank line", "Top\n\nBottom", {{0, "Top"}, {2, "Bottom"}}),
      whole("a trailing newline adds nothing", "Top\nBottom\n", {{0, "Top"}, {1, "Bottom"}}),
      whole("a leading newline starts one line down", "\nBottom", {{1, "Bottom"}}),
      {"a length of zero draws nothing", "Hidden", 0, 0, {}},
      {"a negative length draws nothing", "Hidden", -3, 0, {}},
      {"only the first length bytes are taken", "Hello\nWorld", 8, 0, {{0, "Hello"}, {1, "Wo"}}},
      whole("300 characters give a line of 255 and one of the last 44", letters(300),
            {{0, letters(255)}, {1, letters(44, 256)}}),
      whole("a newline after 255 characters is the dropped byte", letters(255) + "\nNext",
            {{0, letters(255)}, {1, "Next"}}),
      whole("more than 100 lines draw the first 100", numberedLines(105),
            numberedExpectedLines(100)),
      whole("a zero byte ends what is drawn of its line", std::string("Ab\0cd\nNext", 10),
            {{0, "Ab"}, {1, "Next"}}),
      whole("a zero byte first leaves its line empty", std::string("\0cd\nNext\nLast", 13),
            {{1, "Next"}, {2, "Last"}}),
      whole("the line gap adds to the line skip", "Top\nMiddle\nBottom",
            {{0, "Top"}, {1, "Middle"}, {2, "Bottom"}}, 9),
  };
}

class TextDrawing : public ::testing::Test {
 protected:
  TempDir folder;
  VideoSession video;

  int lineSkip() const { return TTF_FontLineSkip(font); }

  int textWidth(const std::string& text) const {
    int width = 0, height = 0;
    TTF_SizeText(font, text.c_str(), &width, &height);
    return width;
  }

  // A surface large enough for every line of the case and one line more, so
  // that a line drawn where none belongs would show.
  // As wide as the widest run of text between newlines, so that a line left
  // too long would show too.
  Surface surfaceFor(const SplitCase& testCase) {
    int width = 0;
    std::istringstream segments(testCase.text);
    for (std::string segment; std::getline(segments, segment);)
      width = std::max(width, textWidth(segment));
    int lastLine = 0;
    for (const ExpectedLine& line : testCase.lines) lastLine = std::max(lastLine, line.line);
    const int step = lineSkip() + testCase.lineGap;
    return blankSurface(std::max(width, 200) + 2 * textX, textY + (lastLine + 7) * step);
  }

  // Each line rendered on its own by the font and put in its place.
  Surface expectedPicture(const SplitCase& testCase) {
    Surface expected = surfaceFor(testCase);
    const int step = lineSkip() + testCase.lineGap;
    for (const ExpectedLine& line : testCase.lines) {
      SDL_Surface* rendered = TTF_RenderText_Blended(font, line.text.c_str(), white8);
      SDL_Rect place = {textX, static_cast<Sint16>(textY + line.line * step), 0, 0};
      SDL_BlitSurface(rendered, nullptr, expected.get(), &place);
      SDL_FreeSurface(rendered);
    }
    return expected;
  }
};

TEST_F(TextDrawing, SplitsIntoLinesAsTheFontDrawsThemInTheirPlaces) {
  for (const SplitCase& testCase : splitCases()) {
    SCOPED_TRACE(testCase.name);
    Surface drawn = surfaceFor(testCase);
    drawString(drawn.get(), testCase.text, testCase.length, testCase.lineGap);
    Surface expected = expectedPicture(testCase);
    EXPECT_EQ(firstDifference(drawn.get(), expected.get()), "");
    if (testCase.lines.empty()) {
      EXPECT_EQ(litBox(drawn.get()).w, 0);
    }
  }
}

// The same letter on two lines: the second copy of its lit rows lies exactly
// the expected distance below the first.
TEST_F(TextDrawing, LinesFollowEachOtherAtTheLineSkipPlusTheGap) {
  struct Case {
    const char* text;
    int lineGap;
    int linesDown;
  } cases[] = {
      {"H\nH", 0, 1}, {"H\n\nH", 0, 2}, {"H\nH\n", 0, 1}, {"H\nH", 9, 1}, {"H\n\n\nH", 4, 3},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    Surface drawn = blankSurface(100, 200);
    drawString(drawn.get(), testCase.text, static_cast<int>(std::strlen(testCase.text)),
               testCase.lineGap);
    std::vector<RowRun> runs = litRowRuns(drawn.get());
    ASSERT_EQ(runs.size(), 2u);
    const int distance = testCase.linesDown * (lineSkip() + testCase.lineGap);
    EXPECT_EQ(runs[1].first, runs[0].first + distance);
    EXPECT_EQ(runs[1].last, runs[0].last + distance);
    const int height0 = runs[0].last - runs[0].first + 1;
    const int height1 = runs[1].last - runs[1].first + 1;
    EXPECT_EQ(litBox(drawn.get(), 0, runs[1].first, 100, height1).x,
              litBox(drawn.get(), 0, runs[0].first, 100, height0).x);
  }
}

TEST_F(TextDrawing, TheFourthByteOfTheColourChangesNothing) {
  Surface opaque = blankSurface(160, 50);
  drawString(opaque.get(), "Maze", 4, 0, {100, 100, 255, 255});
  ASSERT_GT(litBox(opaque.get()).w, 0);
  for (Uint8 fourth : {0, 1, 128}) {
    SCOPED_TRACE(static_cast<int>(fourth));
    Surface drawn = blankSurface(160, 50);
    drawString(drawn.get(), "Maze", 4, 0, {100, 100, 255, fourth});
    EXPECT_EQ(firstDifference(drawn.get(), opaque.get()), "");
  }
}

// On black, a pixel the glyph covers fully shows the text's colour and every
// other one a darker share of it.
TEST_F(TextDrawing, FullyCoveredPixelsHaveExactlyTheTextColour) {
  const SDL_Color colours[] = {textColor, highlightColor, {200, 40, 0, 255}, {0, 180, 90, 0}};
  for (const SDL_Color& colour : colours) {
    const Rgb full = storedColour(colour);
    SCOPED_TRACE(::testing::Message() << full);
    Surface drawn = blankSurface(160, 50);
    drawString(drawn.get(), "Maze", 4, 0, colour);
    int fullyCovered = 0;
    for (int y = 0; y < drawn->h; ++y)
      for (int x = 0; x < drawn->w; ++x) {
        const Rgb pixel = pixelAt(drawn.get(), x, y);
        if (pixel == full) ++fullyCovered;
        ASSERT_LE(pixel.r, full.r) << "at (" << x << ", " << y << ")";
        ASSERT_LE(pixel.g, full.g) << "at (" << x << ", " << y << ")";
        ASSERT_LE(pixel.b, full.b) << "at (" << x << ", " << y << ")";
      }
    EXPECT_GT(fullyCovered, 20);
  }
}

// White text on a blue picture: around the glyphs the blue stays, inside them
// white covers it, and on the antialiased edges the two mix.
TEST_F(TextDrawing, TextBlendsOntoWhatTheTargetHolds) {
  const Rgb background = storedColour({0, 0, 200, 255});
  Surface onBlack = blankSurface(160, 50);
  Surface onBlue = blankSurface(160, 50);
  fill(onBlue.get(), background);
  drawString(onBlack.get(), "Maze");
  drawString(onBlue.get(), "Maze");

  int edges = 0;
  for (int y = 0; y < onBlack->h; ++y)
    for (int x = 0; x < onBlack->w; ++x) {
      SCOPED_TRACE(::testing::Message() << "at (" << x << ", " << y << ")");
      const Rgb coverage = pixelAt(onBlack.get(), x, y);
      const Rgb mixed = pixelAt(onBlue.get(), x, y);
      if (coverage == black) {
        ASSERT_EQ(mixed, background);
      } else if (coverage == white) {
        ASSERT_EQ(mixed, white);
      } else if (coverage.r <= 128) {
        ++edges;
        ASSERT_NEAR(mixed.r, coverage.r, 16);
        ASSERT_GE(mixed.b, 190);
      }
    }
  EXPECT_GT(edges, 10);
}

// Each byte is one Latin-1 character: the same glyphs as the font draws for
// those character codes.
TEST_F(TextDrawing, BytesAreLatin1Characters) {
  struct Case {
    const char* text;
    std::vector<Uint16> characters;
  } cases[] = {
      {"\xE9", {0xE9, 0}},
      {"caf\xE9", {'c', 'a', 'f', 0xE9, 0}},
      {"\xC0 \xFC \xDF", {0xC0, ' ', 0xFC, ' ', 0xDF, 0}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    Surface drawn = blankSurface(160, 50);
    drawString(drawn.get(), testCase.text);
    ASSERT_GT(litBox(drawn.get()).w, 0);

    Surface expected = blankSurface(160, 50);
    SDL_Surface* rendered = TTF_RenderUNICODE_Blended(font, testCase.characters.data(), white8);
    SDL_Rect place = {textX, textY, 0, 0};
    SDL_BlitSurface(rendered, nullptr, expected.get(), &place);
    SDL_FreeSurface(rendered);
    EXPECT_EQ(firstDifference(drawn.get(), expected.get()), "");
  }
}

}  // namespace

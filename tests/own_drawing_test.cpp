// Our own text, line and box drawing set against SDL_ttf and SDL_gfx: the same
// calls through both must leave the same surfaces, every pixel and alpha.
#include <SDL.h>
#include <SDL_gfxPrimitives.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawing/lines.h"
#include "drawing/text.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr int gamePoints = 25;
constexpr SDL_Color textColour = {255, 255, 255, 255};
constexpr SDL_Color highlightColour = {100, 100, 255, 255};
constexpr int screenWidth = 320, screenHeight = 240;
// With 5-pixel cells the largest grid used below, 63 by 47, puts its last walls at x = 315 and y =
// 235, inside the 320 by 240 surface.
constexpr int cellSize = 5;

// The first pixel where two surfaces differ, or "" when they are equal in size and pixels.
std::string firstDifference(const SDL_Surface* ours, const SDL_Surface* theirs) {
  char message[160];
  // Sizes must be compared first, because the loops below use our width and height to walk both
  // surfaces and would read past a smaller one.
  if (ours->w != theirs->w || ours->h != theirs->h) {
    std::snprintf(message, sizeof message, "size %dx%d, SDL's %dx%d", ours->w, ours->h, theirs->w,
                  theirs->h);
    return message;
  }
  // One pixel size serves both surfaces, so they must share a depth. The pitches are taken
  // separately, and padding at the end of a row is never compared.
  const int bytes = ours->format->BytesPerPixel;
  for (int y = 0; y < ours->h; ++y) {
    const Uint8* ourRow = static_cast<const Uint8*>(ours->pixels) + y * ours->pitch;
    const Uint8* theirRow = static_cast<const Uint8*>(theirs->pixels) + y * theirs->pitch;
    for (int x = 0; x < ours->w; ++x) {
      // Both start at zero because memcpy fills just 2 of the 4 bytes on a 16-bit surface;
      // leftover bits would otherwise show up as a false difference. The raw pixel is compared, so
      // alpha bits count too.
      Uint32 ourPixel = 0, theirPixel = 0;
      std::memcpy(&ourPixel, ourRow + x * bytes, bytes);
      std::memcpy(&theirPixel, theirRow + x * bytes, bytes);
      if (ourPixel != theirPixel) {
        std::snprintf(message, sizeof message, "pixel (%d, %d): %08x, SDL's %08x", x, y,
                      static_cast<unsigned>(ourPixel), static_cast<unsigned>(theirPixel));
        return message;
      }
    }
  }
  return "";
}

// --- Text ---

class OwnTextTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share both initialised libraries while each
  // rendering opens its own fonts.
  static void SetUpTestSuite() {
    ASSERT_EQ(TTF_Init(), 0);
    ASSERT_EQ(own::TTF_Init(), 0);
  }
  static void TearDownTestSuite() {
    own::TTF_Quit();
    TTF_Quit();
  }

  // Renders through both at the size and returns what differs, "" when nothing.
  static std::string renderDifference(const std::string& text, int points, SDL_Color colour) {
    TTF_Font* theirFont = TTF_OpenFont(QUORBELLINAX_FONT, points);
    own::TTF_Font* ourFont = own::TTF_OpenFont(QUORBELLINAX_FONT, points);
    if (!theirFont || !ourFont) return "font not opened";
    TTF_SetFontStyle(theirFont, TTF_STYLE_NORMAL);
    own::TTF_SetFontStyle(ourFont, TTF_STYLE_NORMAL);
    std::string difference;
    int theirWidth = 0, theirHeight = 0, ourWidth = 0, ourHeight = 0;
    TTF_SizeText(theirFont, text.c_str(), &theirWidth, &theirHeight);
    own::TTF_SizeText(ourFont, text.c_str(), &ourWidth, &ourHeight);
    // A mismatch in the measurements leaves the string non-empty, which skips the pixel comparison
    // further down. If the line skip differs as well, its message replaces this one.
    if (theirWidth != ourWidth || theirHeight != ourHeight) difference = "measured size";
    if (TTF_FontLineSkip(theirFont) != own::TTF_FontLineSkip(ourFont)) difference = "line skip";
    Surface theirs(TTF_RenderText_Blended(theirFont, text.c_str(), colour), SDL_FreeSurface);
    Surface ours(own::TTF_RenderText_Blended(ourFont, text.c_str(), colour), SDL_FreeSurface);
    // Two null results count as agreement, and an earlier measurement mismatch is still returned.
    // Just one null is a difference, named after the side that drew nothing.
    if (!theirs || !ours) {
      if (theirs || ours) difference = ours ? "SDL_ttf drew nothing" : "ours drew nothing";
    } else if (difference.empty()) {
      difference = firstDifference(ours.get(), theirs.get());
    }
    own::TTF_CloseFont(ourFont);
    TTF_CloseFont(theirFont);
    return difference;
  }
};

// Every line of text the title menu and the win screen can show.
std::vector<std::string> gameTexts() {
  std::vector<std::string> texts = {"QUORBELLINAX",
                                    "Play",
                                    "Quit",
                                    "Created by QX Crew",
                                    "qxcrew.example.org",
                                    "Conratulations!!!",
                                    "You solved the maze,",
                                    "let's try another one ..."};
  // The ranges add 54 widths and 38 heights to the 8 fixed strings, so there are 100 texts, or 200
  // renderings over the two colours.
  for (int size = 10; size <= 63; ++size) texts.push_back("Maze Width:" + std::to_string(size));
  for (int size = 10; size <= 47; ++size) texts.push_back("Maze Height:" + std::to_string(size));
  return texts;
}

TEST_F(OwnTextTest, EveryGameTextEqualsSdlTtfInBothColours) {
  for (const std::string& text : gameTexts()) {
    for (SDL_Color colour : {textColour, highlightColour}) {
      EXPECT_EQ(renderDifference(text, gamePoints, colour), "") << '"' << text << '"';
    }
  }
}

// Seeded strings of printable ASCII and Latin-1, lengths 1 to 40.
std::string randomText(bool latin1) {
  // The length is 1 plus 0 to 39, so the text is never empty; that case has a test of its own.
  std::string text(1 + std::rand() % 40, ' ');
  for (char& character : text) {
    // Codes run from 0x20 to 0x7E, or for about a third of the characters in Latin-1 mode from
    // 0xA0 to 0xFF. Zero cannot occur, so c_str() passes on the full length. The bytes are plain
    // Latin-1, which is what TTF_RenderText_Blended takes, not UTF-8.
    const int code =
        latin1 && std::rand() % 3 == 0 ? 0xA0 + std::rand() % 96 : 0x20 + std::rand() % 95;
    character = static_cast<char>(code);
  }
  return text;
}

TEST_F(OwnTextTest, RandomTextEqualsSdlTtfAtTheGameSizeAndOthers) {
  // The fixed seed makes a failure repeatable with the same C library. Adding or reordering rand()
  // calls changes every later text and colour.
  std::srand(1234);
  for (int points : {gamePoints, 9, 16, 40}) {
    for (int i = 0; i < 150; ++i) {
      // Odd rounds mix in Latin-1 and even ones stay in ASCII, 75 of each per size.
      const std::string text = randomText(i % 2 == 1);
      const SDL_Color colour = {static_cast<Uint8>(std::rand()), static_cast<Uint8>(std::rand()),
                                static_cast<Uint8>(std::rand()), 255};
      EXPECT_EQ(renderDifference(text, points, colour), "")
          << points << " points: \"" << text << '"';
    }
  }
}

TEST_F(OwnTextTest, EmptyTextDrawsNothingLikeSdlTtf) {
  EXPECT_EQ(renderDifference("", gamePoints, textColour), "");
}

// --- Lines and boxes ---

struct Shape {
  bool box;
  // Both ends are inclusive. SDL_gfx takes these as 16-bit signed values, so they must stay within
  // -32768 to 32767.
  int x0, y0, x1, y1;
  Uint8 r, g, b, a;
};

// Surfaces of the game's 16-bit layout and 32-bit ones with and without alpha,
// each filled with a pattern so that a stray or missing pixel shows.
std::vector<Surface> patternedSurfaces() {
  std::vector<Surface> surfaces;
  surfaces.emplace_back(
      SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, screenHeight, 16, 0xF800, 0x07E0, 0x001F, 0),
      SDL_FreeSurface);
  surfaces.emplace_back(SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, screenHeight, 32,
                                             0x00FF0000, 0x0000FF00, 0x000000FF, 0),
                        SDL_FreeSurface);
  surfaces.emplace_back(SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, screenHeight, 32,
                                             0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000),
                        SDL_FreeSurface);
  for (Surface& surface : surfaces) {
    for (int y = 0; y < surface->h; ++y) {
      Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
      // Runs over bytes, not pixels, so it works at either depth. Values wrap at 256: byte 40 of
      // row 0 is 280, stored as 24.
      for (int x = 0; x < surface->pitch; ++x) row[x] = static_cast<Uint8>(x * 7 + y * 13);
    }
  }
  return surfaces;
}

Surface copyOf(const SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  Surface copy(SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, format->BitsPerPixel,
                                    format->Rmask, format->Gmask, format->Bmask, format->Amask),
               SDL_FreeSurface);
  // One block copy is enough because equal width and depth give both surfaces the same pitch. The
  // clip rectangle is not carried over; the caller sets it on each surface.
  std::memcpy(copy->pixels, surface->pixels, surface->pitch * surface->h);
  return copy;
}

void drawTheirs(SDL_Surface* target, const Shape& s) {
  if (s.box)
    boxRGBA(target, s.x0, s.y0, s.x1, s.y1, s.r, s.g, s.b, s.a);
  else
    lineRGBA(target, s.x0, s.y0, s.x1, s.y1, s.r, s.g, s.b, s.a);
}

void drawOurs(SDL_Surface* target, const Shape& s) {
  if (s.box)
    own::boxRGBA(target, s.x0, s.y0, s.x1, s.y1, s.r, s.g, s.b, s.a);
  else
    own::lineRGBA(target, s.x0, s.y0, s.x1, s.y1, s.r, s.g, s.b, s.a);
}

// Draws the shapes one after another through both, on each kind of surface,
// with the whole surface or a clip rectangle, and compares after each shape.
void expectSameDrawing(const std::vector<Shape>& shapes, const SDL_Rect* clip = nullptr) {
  for (Surface& theirs : patternedSurfaces()) {
    // A null clip resets clipping to the whole surface. Both surfaces need the same clip before
    // the first shape is drawn.
    SDL_SetClipRect(theirs.get(), clip);
    Surface ours = copyOf(theirs.get());
    SDL_SetClipRect(ours.get(), clip);
    // Compared after every few shapes: a later shape seldom hides an earlier
    // difference, and comparing after each one would take minutes.
    constexpr size_t shapesPerCheck = 20;
    for (size_t i = 0; i < shapes.size(); ++i) {
      drawTheirs(theirs.get(), shapes[i]);
      drawOurs(ours.get(), shapes[i]);
      // Compares after shapes 19, 39 and so on, and after the last one, so a short list of 9 is
      // still checked once, at index 8.
      if (i % shapesPerCheck != shapesPerCheck - 1 && i + 1 != shapes.size()) continue;
      // Finds the first shape of the batch just drawn: at i = 39 that is 20, at i = 8 it is 0. The
      // failure message therefore names where the batch begins, not the shape that differs.
      const Shape& s = shapes[i - i % shapesPerCheck];
      // A failed ASSERT returns from this helper alone, skipping the remaining shapes and
      // surfaces; the calling test carries on with its next statement.
      ASSERT_EQ(firstDifference(ours.get(), theirs.get()), "")
          << "in the shapes from " << (s.box ? "box " : "line ") << s.x0 << ',' << s.y0 << " to "
          << s.x1 << ',' << s.y1 << " alpha " << int(s.a) << " on "
          << int(theirs->format->BitsPerPixel) << "-bit";
    }
  }
}

// Every wall a maze of the largest size can have, and the player on every cell.
std::vector<Shape> everyGameShape() {
  std::vector<Shape> shapes;
  for (int col = 0; col < 63; ++col) {
    for (int row = 0; row < 47; ++row) {
      // Neighbouring cells share an edge, so inner walls are drawn twice. For column 62, x0 is 310
      // and x1 is 315.
      const int x0 = col * cellSize, x1 = x0 + cellSize, y0 = row * cellSize, y1 = y0 + cellSize;
      shapes.push_back({false, x0, y0, x1, y0, 255, 255, 255, 255});
      shapes.push_back({false, x0, y1, x1, y1, 255, 255, 255, 255});
      shapes.push_back({false, x0, y0, x0, y1, 255, 255, 255, 255});
      shapes.push_back({false, x1, y0, x1, y1, 255, 255, 255, 255});
      // The player box lies one pixel inside the walls: for cell 0 it covers 1 to 4 on both axes,
      // 4 by 4 pixels.
      shapes.push_back({true, x0 + 1, y0 + 1, x1 - 1, y1 - 1, 255, 0, 0, 255});
    }
  }
  return shapes;
}

TEST(OwnLinesTest, EveryWallAndPlayerBoxTheGameDrawsEqualsSdlGfx) {
  expectSameDrawing(everyGameShape());
}

// Random opaque shapes, as the game draws them, reaching past every edge of the screen.
std::vector<Shape> randomShapes(unsigned seed) {
  std::srand(seed);
  std::vector<Shape> shapes;
  for (int i = 0; i < 3000; ++i) {
    // Braced initialisers are evaluated left to right, so the seed fixes which value goes to which
    // field. x spans -40 to 359 and y spans -40 to 279.
    Shape s{std::rand() % 2 == 0,
            std::rand() % 400 - 40,
            std::rand() % 320 - 40,
            std::rand() % 400 - 40,
            std::rand() % 320 - 40,
            static_cast<Uint8>(std::rand()),
            static_cast<Uint8>(std::rand()),
            static_cast<Uint8>(std::rand()),
            255};
    // Applies to boxes as well, making them one pixel thick. Of every five shapes one is
    // horizontal, one vertical and three keep their random ends.
    if (i % 5 == 0) s.y1 = s.y0;  // straight runs, which take their own path
    if (i % 5 == 1) s.x1 = s.x0;
    shapes.push_back(s);
  }
  return shapes;
}

TEST(OwnLinesTest, RandomOpaqueShapesEqualSdlGfxWithClipping) {
  expectSameDrawing(randomShapes(99));
  // The clip covers x 17 to 216 and y 23 to 172, so its edges lie inside the surface and cut
  // shapes that would otherwise be fully visible.
  const SDL_Rect clip = {17, 23, 200, 150};
  expectSameDrawing(randomShapes(100), &clip);
}

TEST(OwnLinesTest, ShapesOfOnePixelAndSwappedCornersEqualSdlGfx) {
  // Covers single pixels, ends given in reverse, both full diagonals, a line that climbs one row
  // over 600 columns, and a box larger than the surface. The last line spans the whole 16-bit
  // range, so its extent of 65535 no longer fits a signed 16-bit value.
  const std::vector<Shape> shapes = {{false, 5, 5, 5, 5, 255, 255, 255, 255},
                                     {true, 9, 9, 9, 9, 1, 2, 3, 255},
                                     {true, 30, 40, 10, 20, 10, 200, 30, 255},
                                     {false, 300, 200, 10, 20, 255, 0, 0, 255},
                                     {false, 0, 0, 319, 239, 0, 255, 0, 255},
                                     {false, 319, 0, 0, 239, 0, 0, 255, 255},
                                     {false, -100, 120, 500, 121, 9, 9, 9, 255},
                                     {true, -5, -5, 400, 300, 7, 7, 7, 255},
                                     {false, -32768, -32768, 32767, 32767, 1, 1, 1, 255}};
  expectSameDrawing(shapes);
}

}  // namespace

// The maze as the player sees it, read back from the game's real 320×240 buffer:
// wall lines, the entrance and exit gaps, the edge of the largest maze and the
// player square.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/display.h"
#include "maze/draw.h"
#include "maze/generator.h"
#include "support/chosen_draws.h"
#include "support/test_support.h"

namespace {

struct Size {
  int width, height;
};

std::ostream& operator<<(std::ostream& out, const Size& size) {
  return out << size.width << "x" << size.height;
}

std::string sizeName(const testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

void generateSeeded(Size size, unsigned seed) {
  draws::useRand();
  std::srand(seed);
  mazeWidth = size.width;
  mazeHeight = size.height;
  generateMaze();
}

// Something other than black, so that a missing clear shows.
void fillWithLeftovers(SDL_Surface* surface) {
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 200, 90));
}

bool wallPresent(int col, int row, unsigned char MazeCell::*wall) {
  return MazeGrid[col][row].*wall != 0;
}

// Whether the edge on pixel row 5 × line between cell rows line − 1 and line,
// under cell column col, has a wall: seen from either cell that has it.
bool horizontalEdgeLit(int col, int line) {
  if (col < 0 || col >= mazeWidth) return false;
  bool fromBelow = line < mazeHeight && wallPresent(col, line, &MazeCell::top);
  bool fromAbove = line > 0 && wallPresent(col, line - 1, &MazeCell::bottom);
  return fromBelow || fromAbove;
}

bool verticalEdgeLit(int line, int row) {
  if (row < 0 || row >= mazeHeight) return false;
  bool fromRight = line < mazeWidth && wallPresent(line, row, &MazeCell::left);
  bool fromLeft = line > 0 && wallPresent(line - 1, row, &MazeCell::right);
  return fromRight || fromLeft;
}

// The picture the grid asks for, worked out per pixel from the edges of the
// cell lattice rather than by drawing cells: a pixel on an edge is lit when the
// edge has a wall, a lattice corner when any edge that ends there has one.
Rgb expectedWallPixel(int x, int y) {
  const int cw = cellWidth, ch = cellHeight;
  if (x > cw * mazeWidth || y > ch * mazeHeight) return black;
  const bool onColumnLine = x % cw == 0, onRowLine = y % ch == 0;
  const int col = x / cw, row = y / ch;
  bool lit = false;
  if (onRowLine && onColumnLine)
    lit = horizontalEdgeLit(col - 1, row) || horizontalEdgeLit(col, row) ||
          verticalEdgeLit(col, row - 1) || verticalEdgeLit(col, row);
  else if (onRowLine)
    lit = horizontalEdgeLit(col, row);
  else if (onColumnLine)
    lit = verticalEdgeLit(col, row);
  return lit ? white : black;
}

bool insidePlayerSquare(int x, int y) {
  return x > playerCol * cellWidth && x < (playerCol + 1) * cellWidth &&
         y > playerRow * cellHeight && y < (playerRow + 1) * cellHeight;
}

// Fails with the first few wrong pixels only, so a broken picture stays readable.
void expectPictureMatchesGrid(bool withPlayer) {
  int wrong = 0;
  for (int y = 0; y < gameHeight && wrong < 5; ++y)
    for (int x = 0; x < gameWidth && wrong < 5; ++x) {
      Rgb expected = withPlayer && insidePlayerSquare(x, y) ? red : expectedWallPixel(x, y);
      Rgb actual = pixelAt(gameBuffer, x, y);
      if (!(actual == expected)) {
        ++wrong;
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << actual << ", expected "
                      << expected;
      }
    }
}

struct DisplayCase {
  Size size;
  bool onTv;
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) {
  return out << c.size << (c.onTv ? " on the TV output" : " on the LCD");
}

class MazePicture : public testing::TestWithParam<DisplayCase> {};

TEST_P(MazePicture, EveryPixelIsWhatTheWallFlagsSay) {
  VideoSession video(GetParam().onTv, false);
  for (unsigned seed : {4u, 77u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    generateSeeded(GetParam().size, seed);
    fillWithLeftovers(gameBuffer);
    drawMaze(gameBuffer);
    expectPictureMatchesGrid(false);
    drawPlayer(gameBuffer);
    expectPictureMatchesGrid(true);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MazePicture,
                         testing::Values(DisplayCase{{10, 10}, false}, DisplayCase{{1, 1}, false},
                                         DisplayCase{{23, 14}, false}, DisplayCase{{63, 47}, false},
                                         DisplayCase{{63, 47}, true}, DisplayCase{{10, 47}, false},
                                         DisplayCase{{63, 10}, false}),
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                           return std::to_string(info.param.size.width) + "x" +
                                  std::to_string(info.param.size.height) +
                                  (info.param.onTv ? "Tv" : "Lcd");
                         });

class MazeGaps : public testing::TestWithParam<Size> {};

// The entrance: pixel row 0 is dark on columns 1 to 4 between the left wall of
// the top-left cell and the top line of the cell beside it. The exit: the same
// gap in the bottom line of the bottom-right cell, between the bottom line of
// the cell to its left and the cell's right wall.
TEST_P(MazeGaps, EntranceAndExitAreFourPixelGaps) {
  VideoSession video(false, false);
  const Size size = GetParam();
  generateSeeded(size, 31);
  drawMaze(gameBuffer);

  EXPECT_EQ(pixelAt(gameBuffer, 0, 0), white);
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(pixelAt(gameBuffer, x, 0), black) << "entrance x " << x;
  EXPECT_EQ(pixelAt(gameBuffer, 5, 0), white);

  const int exitY = 5 * size.height, exitLeft = 5 * (size.width - 1);
  EXPECT_EQ(pixelAt(gameBuffer, exitLeft, exitY), white);
  for (int x = exitLeft + 1; x <= exitLeft + 4; ++x)
    EXPECT_EQ(pixelAt(gameBuffer, x, exitY), black) << "exit x " << x;
  EXPECT_EQ(pixelAt(gameBuffer, exitLeft + 5, exitY), white);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MazeGaps,
                         testing::Values(Size{10, 10}, Size{63, 47}, Size{37, 21}, Size{1, 1},
                                         Size{12, 1}),
                         sizeName);

// The largest maze reaches pixel column 315 and pixel row 235: its right and
// bottom border lines lie there whole (but for the exit), and nothing is lit
// beyond them.
TEST(MazeDrawing, LargestMazeEndsOnColumn315AndRow235) {
  VideoSession video(false, false);
  generateSeeded({63, 47}, 8);
  fillWithLeftovers(gameBuffer);
  drawMaze(gameBuffer);

  Box lit = litBox(gameBuffer);
  EXPECT_EQ(lit.x, 0);
  EXPECT_EQ(lit.y, 0);
  EXPECT_EQ(lit.w, 316);
  EXPECT_EQ(lit.h, 236);
  for (int y = 0; y <= 235; ++y) EXPECT_EQ(pixelAt(gameBuffer, 315, y), white) << "y " << y;
  for (int x = 0; x <= 315; ++x) {
    bool exitGap = x >= 311 && x <= 314;
    EXPECT_EQ(pixelAt(gameBuffer, x, 235), exitGap ? black : white) << "x " << x;
  }
  EXPECT_EQ(litBox(gameBuffer, 316, 0, 4, 240).w, 0);
  EXPECT_EQ(litBox(gameBuffer, 0, 236, 320, 4).w, 0);
}

struct PlayerCase {
  Size size;
  GridPos cell;
  Box square;
};

std::ostream& operator<<(std::ostream& out, const PlayerCase& c) {
  return out << "cell (" << c.cell.col << ", " << c.cell.row << ") of " << c.size;
}

class PlayerSquare : public testing::TestWithParam<PlayerCase> {};

// The square is the 4×4 pixels strictly inside the cell's wall lines: all red,
// and the lines around it keep the maze's colours.
TEST_P(PlayerSquare, FillsTheCellInsideItsWallsInRed) {
  VideoSession video(false, false);
  const PlayerCase& c = GetParam();
  generateSeeded(c.size, 12);
  playerCol = c.cell.col;
  playerRow = c.cell.row;
  drawMaze(gameBuffer);
  drawPlayer(gameBuffer);

  for (int y = c.square.y - 1; y <= c.square.y + c.square.h; ++y)
    for (int x = c.square.x - 1; x <= c.square.x + c.square.w; ++x) {
      bool inside = x >= c.square.x && x < c.square.x + c.square.w && y >= c.square.y &&
                    y < c.square.y + c.square.h;
      Rgb colour = pixelAt(gameBuffer, x, y);
      if (inside)
        EXPECT_EQ(colour, red) << "(" << x << ", " << y << ")";
      else
        EXPECT_TRUE(colour == white || colour == black)
            << "(" << x << ", " << y << ") on the wall lines is " << colour;
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, PlayerSquare,
                         testing::Values(PlayerCase{{63, 47}, {62, 46}, {311, 231, 4, 4}},
                                         PlayerCase{{10, 10}, {9, 9}, {46, 46, 4, 4}},
                                         PlayerCase{{10, 10}, {0, 0}, {1, 1, 4, 4}},
                                         PlayerCase{{63, 47}, {30, 17}, {151, 86, 4, 4}},
                                         PlayerCase{{63, 47}, {0, 46}, {1, 231, 4, 4}}),
                         [](const testing::TestParamInfo<PlayerCase>& info) {
                           return "cell" + std::to_string(info.param.cell.col) + "_" +
                                  std::to_string(info.param.cell.row) + "of" +
                                  std::to_string(info.param.size.width) + "x" +
                                  std::to_string(info.param.size.height);
                         });

// A new maze starts the player on the bottom-right cell, and that is where the
// square appears.
TEST(MazeDrawing, PlayerOfANewLargestMazeSitsOnItsStartCell) {
  VideoSession video(false, false);
  generateSeeded({63, 47}, 3);
  drawMaze(gameBuffer);
  drawPlayer(gameBuffer);
  for (int y = 0; y < gameHeight; ++y)
    for (int x = 0; x < gameWidth; ++x) {
      bool square = x >= 311 && x <= 314 && y >= 231 && y <= 234;
      Rgb colour = pixelAt(gameBuffer, x, y);
      if (square) {
        EXPECT_EQ(colour, red) << "(" << x << ", " << y << ")";
      } else {
        ASSERT_FALSE(colour == red) << "(" << x << ", " << y << ")";
      }
    }
}

}  // namespace

// The maze generator: perfect mazes of every size, the border with its entrance
// and exit, repeatability, the number of draws, the corridor that all-zero draws
// carve, and a maze even when the path stack cannot get its memory.
#include "maze/generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <queue>
#include <string>
#include <vector>

#include "support/chosen_draws.h"

// This test program's own global allocator, so that a test can make the
// generator's allocations fail. With failAfter negative every allocation
// succeeds; otherwise the next failAfter ones do and every later one throws.
namespace {
long failAfter = -1;
}  // namespace

// None of these is inlined, so that the compiler does not take the malloc()
// and free() inside them for a mismatch with the new and delete around them.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (failAfter == 0) throw std::bad_alloc();
  if (failAfter > 0) --failAfter;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
// The array forms too: a sanitizer's runtime brings array forms of its own that
// would otherwise bypass the ones above.
void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

struct Size {
  int width, height;
};

std::ostream& operator<<(std::ostream& out, const Size& size) {
  return out << size.width << "x" << size.height;
}

const Size sizes[] = {{1, 1},  {2, 1},  {1, 2},   {3, 3},   {10, 10}, {11, 17},
                      {63, 1}, {1, 47}, {40, 30}, {62, 46}, {63, 47}};

void generate(Size size) {
  mazeWidth = size.width;
  mazeHeight = size.height;
  generateMaze();
}

// Every inner edge of the rectangle must agree from both sides; returns how
// many are open.
int openInnerPairs(Size size) {
  int open = 0;
  for (int c = 0; c < size.width; ++c)
    for (int r = 0; r < size.height; ++r) {
      const MazeCell& cell = MazeGrid[c][r];
      if (c + 1 < size.width) {
        EXPECT_EQ(cell.right != 0, MazeGrid[c + 1][r].left != 0) << "east of " << c << "," << r;
        if (!cell.right) ++open;
      }
      if (r + 1 < size.height) {
        EXPECT_EQ(cell.bottom != 0, MazeGrid[c][r + 1].top != 0) << "south of " << c << "," << r;
        if (!cell.bottom) ++open;
      }
    }
  return open;
}

// Cells the player can walk to from (0, 0) through open walls, staying inside.
int reachableCells(Size size) {
  std::vector<bool> seen(size.width * size.height, false);
  std::queue<GridPos> todo;
  todo.push({0, 0});
  seen[0] = true;
  int reached = 0;
  while (!todo.empty()) {
    GridPos at = todo.front();
    todo.pop();
    ++reached;
    const MazeCell& cell = MazeGrid[at.col][at.row];
    const GridPos steps[4] = {
        {at.col + 1, at.row}, {at.col - 1, at.row}, {at.col, at.row - 1}, {at.col, at.row + 1}};
    const bool open[4] = {!cell.right, !cell.left, !cell.top, !cell.bottom};
    for (int i = 0; i < 4; ++i) {
      GridPos next = steps[i];
      bool inside =
          next.col >= 0 && next.col < size.width && next.row >= 0 && next.row < size.height;
      if (open[i] && inside && !seen[next.col * size.height + next.row]) {
        seen[next.col * size.height + next.row] = true;
        todo.push(next);
      }
    }
  }
  return reached;
}

void expectBorderClosedButEntranceAndExit(Size size) {
  const int lastCol = size.width - 1, lastRow = size.height - 1;
  for (int c = 0; c < size.width; ++c) {
    EXPECT_EQ(MazeGrid[c][0].top != 0, c != 0) << "top of column " << c;
    EXPECT_EQ(MazeGrid[c][lastRow].bottom != 0, c != lastCol) << "bottom of column " << c;
  }
  for (int r = 0; r < size.height; ++r) {
    EXPECT_NE(MazeGrid[0][r].left, 0) << "left of row " << r;
    EXPECT_NE(MazeGrid[lastCol][r].right, 0) << "right of row " << r;
  }
}

void expectOutsideUntouched(Size size) {
  for (int c = 0; c < gridColumns; ++c)
    for (int r = 0; r < gridRows; ++r) {
      if (c < size.width && r < size.height) continue;
      const MazeCell& cell = MazeGrid[c][r];
      ASSERT_TRUE(cell.top == 1 && cell.bottom == 1 && cell.left == 1 && cell.right == 1 &&
                  cell.visited == 0)
          << "cell " << c << "," << r << " outside the maze was changed";
    }
}

// A perfect maze of this size with its entrance, exit and the player on the
// bottom-right cell, in a grid that is untouched elsewhere.
void expectPlayableMaze(Size size) {
  const int cells = size.width * size.height;
  EXPECT_EQ(openInnerPairs(size), cells - 1);
  EXPECT_EQ(reachableCells(size), cells);
  expectBorderClosedButEntranceAndExit(size);
  expectOutsideUntouched(size);
  EXPECT_EQ(playerCol, size.width - 1);
  EXPECT_EQ(playerRow, size.height - 1);
}

// The corridor of all-zero draws: every row open from end to end, row r joined
// to row r + 1 at the right end when r is even and at the left end when odd.
void expectSerpentine(Size size) {
  auto joinedBelow = [&](int c, int r) {
    if (r + 1 >= size.height) return false;
    return c == (r % 2 == 0 ? size.width - 1 : 0);
  };
  for (int c = 0; c < size.width; ++c)
    for (int r = 0; r < size.height; ++r) {
      const MazeCell& cell = MazeGrid[c][r];
      bool entrance = c == 0 && r == 0;
      bool exit = c == size.width - 1 && r == size.height - 1;
      EXPECT_EQ(cell.left != 0, c == 0) << c << "," << r;
      EXPECT_EQ(cell.right != 0, c == size.width - 1) << c << "," << r;
      EXPECT_EQ(cell.top != 0, !entrance && !(r > 0 && joinedBelow(c, r - 1))) << c << "," << r;
      EXPECT_EQ(cell.bottom != 0, !exit && !joinedBelow(c, r)) << c << "," << r;
    }
}

std::vector<unsigned char> gridBytes() {
  std::vector<unsigned char> bytes(sizeof MazeGrid);
  std::memcpy(bytes.data(), MazeGrid, sizeof MazeGrid);
  return bytes;
}

// The maze as text, one character per wall: "+" at every corner, "-" and "|"
// for present walls, a space for an open one.
std::string picture(Size size) {
  std::string text;
  for (int r = 0; r <= size.height; ++r) {
    for (int c = 0; c < size.width; ++c) {
      bool wall = r < size.height ? MazeGrid[c][r].top : MazeGrid[c][r - 1].bottom;
      text += wall ? "+-" : "+ ";
    }
    text += "+\n";
    if (r == size.height) break;
    for (int c = 0; c < size.width; ++c) text += MazeGrid[c][r].left ? "| " : "  ";
    text += MazeGrid[size.width - 1][r].right ? "|\n" : " \n";
  }
  return text;
}

class GeneratorSize : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override { draws::useRand(); }
  void TearDown() override { failAfter = -1; }
};

TEST_P(GeneratorSize, SeededMazesArePerfectWithEntranceExitAndPlayer) {
  for (unsigned seed : {1u, 7u, 2024u, 99991u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::srand(seed);
    generate(GetParam());
    expectPlayableMaze(GetParam());
  }
}

TEST_P(GeneratorSize, AllZeroDrawsCarveTheSerpentineCorridor) {
  draws::useConstant(0);
  generate(GetParam());
  expectPlayableMaze(GetParam());
  expectSerpentine(GetParam());
}

TEST_P(GeneratorSize, DrawsTheStartCellAndOneNumberPerPassage) {
  std::srand(5);
  generate(GetParam());
  const int cells = GetParam().width * GetParam().height;
  EXPECT_EQ(draws::count(), 2 + (cells - 1));
}

// With no memory for the path the player still gets a whole maze: the
// serpentine corridor, built without the path stack.
TEST_P(GeneratorSize, WithoutMemoryForThePathFallsBackToTheCorridor) {
  std::srand(3);
  failAfter = 0;
  generate(GetParam());
  failAfter = -1;
  expectPlayableMaze(GetParam());
  expectSerpentine(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GeneratorSize, testing::ValuesIn(sizes),
                         [](const testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// Small mazes worked out by hand from chosen draws: the start column is drawn
// before the start row, and each draw picks from the untouched neighbours
// listed east, west, north, south.
TEST(Generator, ChosenDrawsCarveTheMazeWorkedOutByHand) {
  const struct {
    const char* name;
    Size size;
    std::vector<int> draws;
    const char* maze;
  } cases[] = {
      {"start (0, 1), then always the first neighbour",
       {3, 2},
       {0, 1},
       "+ +-+-+\n"
       "|     |\n"
       "+-+-+ +\n"
       "|     |\n"
       "+-+-+ +\n"},
      {"start (1, 1), then always the second neighbour: west over east, south over north",
       {3, 3},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       "+ +-+-+\n"
       "|     |\n"
       "+-+-+ +\n"
       "|   | |\n"
       "+ +-+ +\n"
       "|     |\n"
       "+-+-+ +\n"},
      {"start (1, 0), south, then a dead end and two steps back",
       {3, 2},
       {1, 0, 2},
       "+ +-+-+\n"
       "| | | |\n"
       "+ + + +\n"
       "|     |\n"
       "+-+-+ +\n"},
      {"start (1, 0), the second of three ways: west, then round to the east",
       {3, 2},
       {1, 0, 1},
       "+ +-+-+\n"
       "|   | |\n"
       "+ +-+ +\n"
       "|     |\n"
       "+-+-+ +\n"},
  };
  // A draw picks by its remainder alone: raised by a multiple of 12, which
  // every count of ways (1 to 4) and every size here divides, up to the top
  // of rand()'s range, the same draws must carve the same maze.
  for (int raise : {0, 12, 123456780, 2147483640}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", each draw raised by " + std::to_string(raise));
      std::vector<int> raised = c.draws;
      for (int& draw : raised) draw += raise;
      draws::useSequence(raised);
      generate(c.size);
      EXPECT_EQ(picture(c.size), c.maze);
      EXPECT_EQ(draws::count(), 2 + c.size.width * c.size.height - 1);
    }
  }
}

TEST(Generator, DrawCountsOfTheSmallestMenuSizeAndTheLargest) {
  const struct {
    Size size;
    long draws;
  } cases[] = {{{10, 10}, 101}, {{63, 47}, 2962}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.size));
    draws::useRand();
    std::srand(11);
    generate(c.size);
    EXPECT_EQ(draws::count(), c.draws);
  }
}

// Whichever allocation of a generation fails, the maze must stay perfect: a
// failure after some passages were carved must not mix two mazes.
TEST(Generator, AFailedAllocationAtAnyPointStillLeavesAPerfectMaze) {
  const Size size = {63, 47};
  for (long succeeding : {0L, 1L, 2L, 3L, 8L, 12L}) {
    SCOPED_TRACE("allocations that succeed: " + std::to_string(succeeding));
    draws::useRand();
    std::srand(17);
    failAfter = succeeding;
    generate(size);
    failAfter = -1;
    expectPlayableMaze(size);
  }
}

TEST(Generator, AfterAFailedAllocationTheNextMazeIsRandomAgain) {
  const Size size = {10, 10};
  draws::useRand();
  std::srand(23);
  generate(size);
  const std::vector<unsigned char> expected = gridBytes();

  failAfter = 0;
  generate(size);
  failAfter = -1;
  std::srand(23);
  generate(size);
  EXPECT_EQ(gridBytes(), expected);
}

// The grid is rebuilt from scratch: leftovers of an earlier, larger maze or
// any other bytes make no difference to the result.
TEST(Generator, SameSeedGivesTheSameGridWhateverItHeldBefore) {
  const Size size = {10, 10};
  draws::useRand();
  std::srand(42);
  generate(size);
  const std::vector<unsigned char> reference = gridBytes();

  const struct {
    const char* name;
    void (*prepare)();
  } before[] = {
      {"all zero", [] { std::memset(MazeGrid, 0, sizeof MazeGrid); }},
      {"all 0xFF", [] { std::memset(MazeGrid, 0xFF, sizeof MazeGrid); }},
      {"visited set, walls open",
       [] {
         for (auto& column : MazeGrid)
           for (MazeCell& cell : column) cell = MazeCell{0, 0, 0, 0, 1};
       }},
      {"a 63x47 maze",
       [] {
         std::srand(9);
         generate({63, 47});
       }},
  };
  for (const auto& b : before) {
    SCOPED_TRACE(b.name);
    b.prepare();
    std::srand(42);
    generate(size);
    EXPECT_EQ(gridBytes(), reference);
  }
}

TEST(Generator, DifferentSeedsGiveDifferentMazes) {
  const Size size = {63, 47};
  draws::useRand();
  std::srand(1);
  generate(size);
  const std::vector<unsigned char> first = gridBytes();
  std::srand(2);
  generate(size);
  EXPECT_NE(gridBytes(), first);
}

}  // namespace

// Randomised depth-first backtracking over the cells in use.
#include "maze/generator.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "maze/draws.h"

MazeCell MazeGrid[gridColumns][gridRows];

int mazeWidth = 10;
int mazeHeight = 10;
int playerCol = gridColumns - 1;
int playerRow = gridRows - 1;

namespace {

// The ways out of a cell, in the order the draws are made over them.
enum Direction { east, west, north, south };
const GridPos steps[4] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

// A set of ways is a nibble: bit 0 east, 1 west, 2 north, 3 south.
inline unsigned bit(Direction way) { return 1u << way; }
const unsigned allWays = 0xf;

// For each set of ways, how many it holds and which is the n-th of them,
// counted east, west, north, south.
const int wayCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
const Direction nthWay[16][4] = {
    {east},  // no way out: never drawn from
    {east},
    {west},
    {east, west},
    {north},
    {east, north},
    {west, north},
    {east, west, north},
    {south},
    {east, south},
    {west, south},
    {east, west, south},
    {north, south},
    {east, north, south},
    {west, north, south},
    {east, west, north, south},
};

// For every cell of the maze, the ways that lead to a neighbour inside the maze
// that is still untouched (all four walls). Kept up to date as cells are carved,
// so that a step reads one byte instead of searching four cells. A margin of one
// cell around the grid lets a carve update the cells around it without bounds
// tests; cells are addressed by their index into the flat array.
const int aroundStride = gridRows + 2;
const int aroundStep[4] = {aroundStride, -aroundStride, -1, 1};
typedef unsigned char UntouchedAround[(gridColumns + 2) * aroundStride];

// Which of a cell's `count` ways out a draw picks: draw % count, for every draw
// the C library's rand() gives (0 to RAND_MAX). Where the CPU divides in one
// instruction (x86-64, arm64) that is the cheapest form. The GP2X's ARM920T
// and ARMv7 without the divide extension have none, and a % by a count known
// only at run time calls a division routine on every step: there counts of 1,
// 2 and 4 keep the low bits instead, and a % by the constant 3 becomes a multiply.
int pickWay(int draw, int count) {
#if defined(__arm__) && !defined(__ARM_FEATURE_IDIV)
  const unsigned bits = static_cast<unsigned>(draw);
  return count == 3 ? bits % 3 : bits & (count - 1);
#else
  return draw % count;
#endif
}

int aroundIndex(int col, int row) { return (col + 1) * aroundStride + row + 1; }

void resetGrid() {
  const MazeCell walled = {1, 1, 1, 1, 0};
  for (int col = 0; col < gridColumns; ++col)
    for (int row = 0; row < gridRows; ++row) MazeGrid[col][row] = walled;
}

// Every cell starts with all its neighbours untouched, less those beyond the
// border. The margin and the cells beyond the maze start with none: a carve
// next to them clears bits there that are never read, but never of an unset byte.
void markAllUntouched(UntouchedAround& around) {
  std::memset(around, 0, sizeof around);
  for (int col = 0; col < mazeWidth; ++col)
    for (int row = 0; row < mazeHeight; ++row) around[aroundIndex(col, row)] = allWays;
  for (int row = 0; row < mazeHeight; ++row) {
    around[aroundIndex(0, row)] &= ~bit(west);
    around[aroundIndex(mazeWidth - 1, row)] &= ~bit(east);
  }
  for (int col = 0; col < mazeWidth; ++col) {
    around[aroundIndex(col, 0)] &= ~bit(north);
    around[aroundIndex(col, mazeHeight - 1)] &= ~bit(south);
  }
}

// A cell carved into is no longer an untouched neighbour of the cells around it.
void markTouched(unsigned char* ways) {
  ways[aroundStep[east]] &= ~bit(west);
  ways[aroundStep[west]] &= ~bit(east);
  ways[aroundStep[north]] &= ~bit(south);
  ways[aroundStep[south]] &= ~bit(north);
}

// A cell the carving stands on: its column, its row, and its ways out in the
// table of untouched neighbours. Kept as the column's address rather than its
// number, so that a step and a wall need no multiplication.
struct CarveSpot {
  MazeCell (*column)[gridRows];
  int row;
  unsigned char* ways;
};

CarveSpot spotAt(GridPos pos, UntouchedAround& around) {
  const CarveSpot spot = {&MazeGrid[pos.col], pos.row, &around[aroundIndex(pos.col, pos.row)]};
  return spot;
}

void openWall(const CarveSpot& from, Direction way) {
  MazeCell(*const column)[gridRows] = from.column;
  MazeCell* const cell = &column[0][from.row];
  switch (way) {
    case east: cell->right = column[1][from.row].left = 0; break;
    case west: cell->left = column[-1][from.row].right = 0; break;
    case north: cell->top = cell[-1].bottom = 0; break;
    case south: cell->bottom = cell[1].top = 0; break;
  }
}

CarveSpot stepFrom(const CarveSpot& from, Direction way) {
  const CarveSpot next = {from.column + steps[way].col, from.row + steps[way].row,
                          from.ways + aroundStep[way]};
  return next;
}

// A wall opened outside the carving, which keeps no table of neighbours.
void openWallAt(int col, int row, Direction way) {
  const CarveSpot spot = {&MazeGrid[col], row, NULL};
  openWall(spot, way);
}

// Every row open from end to end, joined to the next row at alternate ends: a
// perfect maze that needs no memory.
void carveSerpentine() {
  for (int row = 0; row < mazeHeight; ++row) {
    for (int col = 0; col + 1 < mazeWidth; ++col) openWallAt(col, row, east);
    if (row + 1 < mazeHeight) openWallAt(row % 2 == 0 ? mazeWidth - 1 : 0, row, south);
  }
}

void carvePassages() {
  const int total = mazeWidth * mazeHeight;
  GridPos current;
  current.col = drawRandom() % mazeWidth;
  current.row = drawRandom() % mazeHeight;
  if (total <= 1) return;

  UntouchedAround around;
  markAllUntouched(around);
  CarveSpot here = spotAt(current, around);
  // The start cell opens a wall in the first step, before anything can lead to it.
  markTouched(here.ways);
  // The path never holds more than total - 1 cells: taking that room first means
  // an allocation failure can only come before anything is carved.
  std::vector<CarveSpot> path;
  path.reserve(total - 1);
  for (int uncarved = total - 1; uncarved > 0; --uncarved) {
    // Back along the path to the last cell with an untouched neighbour. With
    // depth-first carving the path always holds one while cells remain, so the
    // path never runs out here.
    while (*here.ways == 0) {
      here = path.back();
      path.pop_back();
    }
    const Direction way = nthWay[*here.ways][pickWay(drawRandom(), wayCount[*here.ways])];
    openWall(here, way);
    const CarveSpot next = stepFrom(here, way);
    markTouched(next.ways);
    // A cell with no untouched neighbour left would only be passed over on the way back.
    if (*here.ways != 0) path.push_back(here);
    here = next;
  }
}

}  // namespace

void generateMaze() {
  resetGrid();
  try {
    carvePassages();
  } catch (const std::bad_alloc&) {
    // No memory for the path: fall back to a maze that needs none rather than
    // leave the player in a grid with unreachable cells.
    carveSerpentine();
  }
  MazeGrid[mazeWidth - 1][mazeHeight - 1].bottom = 0;
  playerCol = mazeWidth - 1;
  playerRow = mazeHeight - 1;
  MazeGrid[0][0].top = 0;
}

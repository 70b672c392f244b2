// Randomised depth-first backtracking over the cells in use.
#include "maze/generator.h"

#include <new>
#include <vector>

#include "maze/draws.h"

MazeCell MazeGrid[gridColumns][gridRows];

int mazeWidth = 10;
int mazeHeight = 10;
int playerCol = gridColumns - 1;
int playerRow = gridRows - 1;

namespace {

struct Neighbours {
  GridPos cells[4];
  int count = 0;
};

MazeCell& cellAt(GridPos pos) { return MazeGrid[pos.col][pos.row]; }

void resetGrid() {
  for (auto& column : MazeGrid)
    for (MazeCell& cell : column) cell = MazeCell{1, 1, 1, 1, 0};
}

// The generator knows an untouched cell by its four walls.
bool untouched(GridPos pos) {
  const MazeCell& cell = cellAt(pos);
  return cell.top && cell.bottom && cell.left && cell.right;
}

// East, west, north, south: the order the draws are made over.
Neighbours untouchedNeighbours(GridPos pos) {
  const GridPos candidates[4] = {
      {pos.col + 1, pos.row}, {pos.col - 1, pos.row}, {pos.col, pos.row - 1}, {pos.col, pos.row + 1}};
  Neighbours found;
  for (GridPos next : candidates) {
    bool inside = next.col >= 0 && next.col < mazeWidth && next.row >= 0 && next.row < mazeHeight;
    if (inside && untouched(next)) found.cells[found.count++] = next;
  }
  return found;
}

void openWallBetween(GridPos from, GridPos to) {
  MazeCell& a = cellAt(from);
  MazeCell& b = cellAt(to);
  if (to.col > from.col) {
    a.right = 0;
    b.left = 0;
  } else if (to.col < from.col) {
    a.left = 0;
    b.right = 0;
  } else if (to.row < from.row) {
    a.top = 0;
    b.bottom = 0;
  } else {
    a.bottom = 0;
    b.top = 0;
  }
}

// Every row open from end to end, joined to the next row at alternate ends: a
// perfect maze that needs no memory.
void carveSerpentine() {
  for (int row = 0; row < mazeHeight; ++row) {
    for (int col = 0; col + 1 < mazeWidth; ++col) openWallBetween({col, row}, {col + 1, row});
    if (row + 1 < mazeHeight) {
      int joinCol = row % 2 == 0 ? mazeWidth - 1 : 0;
      openWallBetween({joinCol, row}, {joinCol, row + 1});
    }
  }
}

void carvePassages() {
  const int total = mazeWidth * mazeHeight;
  GridPos current;
  current.col = drawRandom() % mazeWidth;
  current.row = drawRandom() % mazeHeight;
  if (total <= 1) return;

  std::vector<GridPos> path;
  // The path never holds more than total - 1 cells: taking that room first means
  // an allocation failure can only come before anything is carved.
  path.reserve(total - 1);
  // With depth-first carving the stack always holds a cell with an untouched
  // neighbour while cells remain, so the pop below never meets an empty stack.
  for (int count = 1; count < total;) {
    Neighbours neighbours = untouchedNeighbours(current);
    if (neighbours.count == 0) {
      current = path.back();
      path.pop_back();
      continue;
    }
    GridPos next = neighbours.cells[drawRandom() % neighbours.count];
    openWallBetween(current, next);
    path.push_back(current);
    ++count;
    current = next;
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

// The maze model: a fixed grid of cells, the part of it in use, the player's
// cell, and the generator that carves a new perfect maze into it.
#ifndef MAZE_GENERATOR_H
#define MAZE_GENERATOR_H

// A wall flag counts as present when it is non-zero.
struct MazeCell {
  unsigned char top;
  unsigned char bottom;
  unsigned char left;
  unsigned char right;
  unsigned char visited;
};

struct GridPos {
  int col;
  int row;
};

const int gridColumns = 63;
const int gridRows = 47;

// Column-major: the cell at column c, row r is MazeGrid[c][r].
extern MazeCell MazeGrid[gridColumns][gridRows];

extern int mazeWidth;
extern int mazeHeight;
extern int playerCol;
extern int playerRow;

// Carves a new maze of mazeWidth × mazeHeight cells, opens the entrance at the
// top of (0, 0) and the exit at the bottom of the last cell, and puts the
// player on that last cell.
void generateMaze();

#endif

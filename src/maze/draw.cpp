// Drawing of the maze walls and the player with SDL_gfx.
#include "maze/draw.h"

#include <SDL_gfxPrimitives.h>

#include "app/display.h"
#include "maze/generator.h"

// Draws the cells in use as a grid of cellWidth by cellHeight rectangles and the player as a box
// inside one of them. drawMaze clears the whole target, so drawPlayer must come after it.
int cellWidth = 5;
int cellHeight = 5;

namespace {

void drawWall(SDL_Surface* target, int x0, int y0, int x1, int y1) {
  lineRGBA(target, static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Sint16>(x1),
           static_cast<Sint16>(y1), 255, 255, 255, 255);
}

}  // namespace

void drawMaze(SDL_Surface* target) {
  // Both buffers share one 16-bit layout, so the display's black is the target's.
  SDL_FillRect(target, NULL, SDL_MapRGB(displayBuffer->format, 0, 0, 0));
  for (int row = 0; row < mazeHeight; ++row) {
    for (int col = 0; col < mazeWidth; ++col) {
      const MazeCell& cell = MazeGrid[col][row];
      // Neighbours share an edge: at width 5, column 0 ends at x 5, where column 1 starts.
      int x0 = col * cellWidth, x1 = (col + 1) * cellWidth;
      int y0 = row * cellHeight, y1 = (row + 1) * cellHeight;
      if (cell.top) drawWall(target, x0, y0, x1, y0);
      if (cell.bottom) drawWall(target, x0, y1, x1, y1);
      if (cell.left) drawWall(target, x0, y0, x0, y1);
      if (cell.right) drawWall(target, x1, y0, x1, y1);
    }
  }
}

void drawPlayer(SDL_Surface* target) {
  // boxRGBA fills its corner pixels too: at width 5, column 2 covers x 11 to 14, between the wall
  // lines at 10 and 15.
  boxRGBA(target, static_cast<Sint16>(playerCol * cellWidth + 1),
          static_cast<Sint16>(playerRow * cellHeight + 1),
          static_cast<Sint16>((playerCol + 1) * cellWidth - 1),
          static_cast<Sint16>((playerRow + 1) * cellHeight - 1), 255, 0, 0, 255);
}

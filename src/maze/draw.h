// The maze in pixels: white one-pixel wall lines on black and the red player square.
#ifndef MAZE_DRAW_H
#define MAZE_DRAW_H

#include <SDL.h>

extern int cellWidth;
extern int cellHeight;

// Fills target with black and draws every present wall of the cells in use.
void drawMaze(SDL_Surface* target);

// Fills the pixels strictly inside the player's cell with red.
void drawPlayer(SDL_Surface* target);

#endif

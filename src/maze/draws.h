// Where the generator's random numbers come from: the C library's rand() in the
// game; tests link a source of chosen draws instead.
#ifndef MAZE_DRAWS_H
#define MAZE_DRAWS_H

int drawRandom();

#endif

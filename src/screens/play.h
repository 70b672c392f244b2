// The play screen: steer the player through the maze to the entrance.
#ifndef SCREENS_PLAY_H
#define SCREENS_PLAY_H

#include <SDL.h>

// A held button acts at most once per step, when strictly more than this many
// milliseconds have passed since the last one.
const Uint32 stepIntervalMs = 100;

// Builds a new maze and runs frames while GameState is Play.
void runPlay();

#endif

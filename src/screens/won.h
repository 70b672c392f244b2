// The win screen, shown after the player leaves the maze through the entrance.
#ifndef SCREENS_WON_H
#define SCREENS_WON_H

// Shows the congratulations text until Start or a face button asks for the
// next maze, or Select quits.
void runWon();

#endif

// The title menu: choose the maze size, play or quit, and place the picture on
// the TV output.
#ifndef SCREENS_MENU_H
#define SCREENS_MENU_H

// The credits at the foot of the title menu: the team, then the project's address.
extern const char credits[];

// Runs frames while GameState is Menu.
void runMenu();

#endif

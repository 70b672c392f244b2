// Which screen runs: the program-wide game state.
#ifndef APP_STATE_H
#define APP_STATE_H

enum GameStateValue { Quit = 0, Play = 2, Menu = 3, Won = 4 };

// One of the GameStateValue values; the running screen hands over by changing it.
extern int GameState;

#endif

// The play screen: held directions move the player one cell per step.
#include "screens/play.h"

#include "app/display.h"
#include "app/state.h"
#include "maze/draw.h"
#include "maze/generator.h"
#include "platform/platform.h"

namespace {

struct PlayScreen {
  bool upHeld, leftHeld, downHeld, rightHeld;
  bool won;
  Uint32 lastStep;
};

PlayScreen play;

bool onStartCell() { return playerCol == mazeWidth - 1 && playerRow == mazeHeight - 1; }

void handlePress(Uint8 button) {
  switch (button) {
    case buttonUp: play.upHeld = true; break;
    case buttonLeft: play.leftHeld = true; break;
    case buttonDown: play.downHeld = true; break;
    case buttonRight: play.rightHeld = true; break;
    case buttonStart:
      playerCol = mazeWidth - 1;
      playerRow = mazeHeight - 1;
      break;
    case buttonSelect: GameState = Menu; break;
    case buttonA:
    case buttonB:
    case buttonX:
    case buttonY: generateMaze(); break;
  }
}

void handleRelease(Uint8 button) {
  switch (button) {
    case buttonUp: play.upHeld = false; break;
    case buttonLeft: play.leftHeld = false; break;
    case buttonDown: play.downHeld = false; break;
    case buttonRight: play.rightHeld = false; break;
    // Select released while this screen still runs means it was pressed in
    // the same batch: leave the game altogether.
    case buttonSelect: GameState = Quit; break;
  }
}

void handleEvents() {
  SDL_Event event;
  while (pollEvent(&event)) {
    if (event.type == SDL_JOYBUTTONDOWN) handlePress(event.jbutton.button);
    if (event.type == SDL_JOYBUTTONUP) handleRelease(event.jbutton.button);
  }
}

// Each test reads the cell the moves before it have left the player on, so
// two open walls can be passed in one step.
void moveHeldDirections() {
  if (play.rightHeld && !MazeGrid[playerCol][playerRow].right) ++playerCol;
  if (play.leftHeld && !MazeGrid[playerCol][playerRow].left) --playerCol;
  if (play.upHeld) {
    if (playerCol == 0 && playerRow == 0)
      play.won = true;
    else if (!MazeGrid[playerCol][playerRow].top)
      --playerRow;
  }
  // The exit gap in the start cell's bottom wall is only for show.
  if (play.downHeld && !onStartCell() && !MazeGrid[playerCol][playerRow].bottom) ++playerRow;
}

// Elapsed time, not lastStep + stepIntervalMs: that sum wraps with the 32-bit
// clock, and the steps would then come every frame or stop altogether.
void stepWhenDue() {
  if (getTicks() - play.lastStep > stepIntervalMs) {
    play.lastStep = getTicks();
    moveHeldDirections();
  }
}

}  // namespace

void runPlay() {
  generateMaze();
  // Buttons held on entry do nothing until pressed again.
  const PlayScreen onEntry = {false, false, false, false, false, getTicks()};
  play = onEntry;
  while (GameState == Play) {
    handleEvents();
    stepWhenDue();
    drawMaze(gameBuffer);
    drawPlayer(gameBuffer);
    presentFrame();
    // Applied after the events, so reaching the exit wins even in the frame
    // in which Select was pressed.
    if (play.won) GameState = Won;
  }
}

// The win screen: congratulations, then the next maze or the end of the game.
#include "screens/won.h"

#include <cstring>

#include "app/app.h"
#include "app/display.h"
#include "app/state.h"
#include "platform/platform.h"
#include "screens/text.h"

namespace {

const char congratulations[] = "Conratulations!!!\nYou solved the maze,\nlet's try another one ...";

void handlePress(Uint8 button) {
  switch (button) {
    case buttonStart:
    case buttonA:
    case buttonB:
    case buttonX:
    case buttonY: GameState = Play; break;
    case buttonSelect: GameState = Quit; break;
  }
}

// The whole batch is drained even after the state has changed, so of several
// presses in one frame the last one decides.
void handleEvents() {
  SDL_Event event;
  while (pollEvent(&event))
    if (event.type == SDL_JOYBUTTONDOWN) handlePress(event.jbutton.button);
}

void drawWinScreen() {
  SDL_FillRect(gameBuffer, NULL, SDL_MapRGB(gameBuffer->format, 0, 0, 0));
  drawText(gameBuffer, font, congratulations, static_cast<int>(std::strlen(congratulations)), 75,
           95, 0, textColor);
}

}  // namespace

void runWon() {
  while (GameState == Won) {
    handleEvents();
    drawWinScreen();
    presentFrame();
  }
}

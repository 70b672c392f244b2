// The title menu: four items, held left and right change the selected size.
#include "screens/menu.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/display.h"
#include "app/state.h"
#include "maze/generator.h"
#include "platform/platform.h"
#include "screens/play.h"
#include "screens/text.h"

const char credits[] = "Created by QX Crew\nqxcrew.example.org";

namespace {

enum MenuItem { itemPlay = 1, itemWidth = 2, itemHeight = 3, itemQuit = 4 };

const int minMazeSize = 10;
const int pictureStep = 2;

struct MenuScreen {
  int selectedItem;
  bool shiftHeld, decHeld, incHeld;
  Uint32 lastStep;
};

MenuScreen menu;

void choose() {
  if (menu.selectedItem == itemPlay) GameState = Play;
  if (menu.selectedItem == itemQuit) GameState = Quit;
}

void handlePress(Uint8 button) {
  switch (button) {
    case buttonUp:
      if (menu.selectedItem > itemPlay) --menu.selectedItem;
      break;
    case buttonLeft: menu.decHeld = true; break;
    case buttonDown:
      if (menu.selectedItem < itemQuit) ++menu.selectedItem;
      break;
    case buttonRight: menu.incHeld = true; break;
    case buttonStart:
    case buttonA:
    case buttonB:
    case buttonX:
    case buttonY: choose(); break;
    case buttonSelect: GameState = Quit; break;
    case buttonL: menu.shiftHeld = true; break;
  }
}

// With L held, each release of a pad button moves the picture by two pixels,
// as far as the display allows. On the LCD the picture fills the display and
// cannot move. The offsets come from a file the player may edit, so the bounds
// are compared without adding to them: near the int limits a sum would overflow.
void handleRelease(Uint8 button) {
  const int maxX = screen->w - gameBuffer->w - pictureStep;
  const int maxY = screen->h - gameBuffer->h - pictureStep;
  switch (button) {
    case buttonUp:
      if (menu.shiftHeld && viewY >= pictureStep) viewY -= pictureStep;
      break;
    case buttonLeft:
      menu.decHeld = false;
      if (menu.shiftHeld && viewX >= pictureStep) viewX -= pictureStep;
      break;
    case buttonDown:
      if (menu.shiftHeld && viewY <= maxY) viewY += pictureStep;
      break;
    case buttonRight:
      menu.incHeld = false;
      if (menu.shiftHeld && viewX <= maxX) viewX += pictureStep;
      break;
    case buttonL: menu.shiftHeld = false; break;
  }
}

void handleEvents() {
  SDL_Event event;
  while (pollEvent(&event)) {
    if (event.type == SDL_JOYBUTTONDOWN) handlePress(event.jbutton.button);
    if (event.type == SDL_JOYBUTTONUP) handleRelease(event.jbutton.button);
  }
}

SDL_Color itemColour(int item) { return menu.selectedItem == item ? highlightColor : textColor; }

void drawMenuText(const char* text, int x, int y, SDL_Color colour) {
  drawText(gameBuffer, font, text, static_cast<int>(std::strlen(text)), x, y, 0, colour);
}

void drawMenu() {
  // Room for any int, so sprintf cannot write past its end.
  char sizeText[500];
  SDL_FillRect(gameBuffer, NULL, SDL_MapRGB(gameBuffer->format, 0, 0, 0));
  drawMenuText("QUORBELLINAX", 110, 30, textColor);
  drawMenuText("Play", 120, 80, itemColour(itemPlay));
  std::sprintf(sizeText, "Maze Width:%d", mazeWidth);
  drawMenuText(sizeText, 120, 100, itemColour(itemWidth));
  std::sprintf(sizeText, "Maze Height:%d", mazeHeight);
  drawMenuText(sizeText, 120, 120, itemColour(itemHeight));
  drawMenuText("Quit", 120, 140, itemColour(itemQuit));
  drawMenuText(credits, 80, 190, textColor);
}

// Increase first, then decrease: with both held a size at its maximum drops by one.
void changeSize(int& size, int maxSize) {
  if (menu.incHeld && size < maxSize) ++size;
  if (menu.decHeld && size > minMazeSize) --size;
}

// Elapsed time, not a sum that could wrap with the 32-bit clock.
void stepSizeWhenDue() {
  if (getTicks() - menu.lastStep <= stepIntervalMs) return;
  menu.lastStep = getTicks();
  if (menu.selectedItem == itemWidth) changeSize(mazeWidth, gridColumns);
  if (menu.selectedItem == itemHeight) changeSize(mazeHeight, gridRows);
}

}  // namespace

void runMenu() {
  const MenuScreen onEntry = {itemPlay, false, false, false, getTicks()};
  menu = onEntry;
  while (GameState == Menu) {
    handleEvents();
    drawMenu();
    presentFrame();
    // After presenting, so a size change shows from the next frame.
    stepSizeWhenDue();
  }
}

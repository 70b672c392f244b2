// Start-up in a fixed order, the state loop, and shutdown in reverse order.
#include "app/app.h"

#include <SDL_mixer.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/display.h"
#include "app/settings.h"
#include "app/state.h"
#include "maze/generator.h"
#include "screens/menu.h"
#include "screens/play.h"
#include "screens/won.h"

Pad* joystick = NULL;
TTF_Font* font = NULL;
unsigned char audioOpen = 1;
int GameState = Menu;

namespace {

const int fontPoints = 25;

// Progress lines go out at once, so that a pipe sees each when it happens.
void report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

// Every run starts from the same defaults, even when tests run the game more
// than once in one process.
void resetRunState() {
  GameState = Menu;
  audioOpen = 1;
  tvOutput = 0;
  viewX = viewY = 0;
  volume = defaultVolume;
  savedTvX = defaultTvX;
  savedTvY = defaultTvY;
  mazeWidth = mazeHeight = 10;
  playerCol = gridColumns - 1;
  playerRow = gridRows - 1;
  screen = gameBuffer = displayBuffer = NULL;
  joystick = NULL;
  font = NULL;
}

bool openDisplay() {
  SDL_Rect size;
  if (queryTvOutput(&size) > 0) tvOutput = 1;
  int width = tvOutput ? tvWidth : gameWidth;
  int height = tvOutput ? tvHeight : gameHeight;
  platformOpeningDisplay(width, height);
  screen = SDL_SetVideoMode(width, height, 16, SDL_HWSURFACE);
  if (!screen) {
    report("Failed to Set Videomode %dx%dx16\n", width, height);
    return false;
  }
  report("Succesfully Set %dx%dx16\n", width, height);
  return true;
}

SDL_Surface* createBuffer(int width, int height) {
  const SDL_PixelFormat* format = screen->format;
  return SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 16, format->Rmask, format->Gmask,
                              format->Bmask, format->Amask);
}

bool createBuffers() {
  gameBuffer = createBuffer(gameWidth, gameHeight);
  displayBuffer = createBuffer(screen->w, screen->h);
  if (!gameBuffer || !displayBuffer) {
    report("Failed To Create Buffer\n");
    return false;
  }
  report("Succesfully Created Buffer\n");
  return true;
}

bool openJoystick() {
  SDL_ShowCursor(SDL_DISABLE);
  joystick = padOpen();
  padEnableEvents();
  if (!joystick) {
    report("Failed to open joystick(0)!\n");
    return false;
  }
  return true;
}

void openAudio() {
  if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 64) < 0) {
    audioOpen = 0;
    report("Failed to initialise sound!\n");
    report("%s\n", SDL_GetError());
  } else {
    report("Audio Succesfully initialised!\n");
  }
}

bool openFont() {
  if (TTF_Init() != 0) {
    report("Failed to initialize TTF\n");
    return false;
  }
  report("Succesfully initialized TTF\n");
  font = TTF_OpenFont(gameFilePath("font.ttf").c_str(), fontPoints);
  if (!font) {
    report("Failed to Load fonts\n");
    TTF_Quit();
    return false;
  }
  report("Succesfully Loaded fonts\n");
  TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
  return true;
}

void runStateLoop() {
  while (GameState != Quit) {
    switch (GameState) {
      case Play: runPlay(); break;
      case Menu: runMenu(); break;
      case Won: runWon(); break;
    }
  }
}

void shutDown() {
  saveSettings();
  Mix_CloseAudio();
  TTF_CloseFont(font);
  TTF_Quit();
}

// The one unwind for every path that got past SDL_Init. The screen surface
// belongs to SDL and goes with SDL_Quit.
void closeDisplay() {
  if (padIsOpen()) padClose(joystick);
  SDL_FreeSurface(gameBuffer);
  SDL_FreeSurface(displayBuffer);
  gameBuffer = displayBuffer = NULL;
  SDL_Quit();
}

}  // namespace

int runGame() {
  // Standard output may be a pipe whose reader has gone (`quorbellinax | head
  // -1`): a write to it should fail and the game play on, not be killed.
  // Windows has no such signal: there the write just fails.
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
  resetRunState();
  platformStartUp();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) {
    report("Couldn't initialise SDL!\n");
    return 0;
  }
  report("SDL Succesfully initialized\n");
  if (openDisplay() && createBuffers() && openJoystick()) {
    openAudio();
    if (openFont()) {
      loadSettings();
      std::srand(static_cast<unsigned>(std::time(NULL)));
      platformStartUpDone();
      runStateLoop();
      shutDown();
    } else {
      // SDL_Quit stops the sound device but not the mixer's own count of opens;
      // left raised, the next start in this process would take the mixer for
      // open without a device.
      Mix_CloseAudio();
    }
  }
  closeDisplay();
  return 0;
}

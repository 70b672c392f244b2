// A Windows test program: saves the settings over and over, as many games
// ending at once would, with the values its argument starts from. It says
// "saving" once its first save is done; the test kills it at a random moment.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/settings.h"

// Linked with the game, and so with SDL, whose entry point calls this main
// (SDL.h renames it).

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 1;
  for (bool first = true;; first = false, ++n) {
    volume = n;
    savedTvX = 3 * n;
    savedTvY = -n;
    saveSettings();
    if (first) {
      std::puts("saving");
      std::fflush(stdout);
    }
  }
}

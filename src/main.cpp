// QUORBELLINAX: a maze game for the GP2X and the desktop.
// SDL.h renames main on Windows, where SDL's own entry point calls it with
// the command line; hence the signature.
#include <SDL.h>

#include "app/app.h"

int main(int, char**) { return runGame(); }

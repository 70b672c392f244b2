// QUORBELLINAX: a maze game for the handheld and the desktop.
#include "app/app.h"

int main() { return runGame(); }

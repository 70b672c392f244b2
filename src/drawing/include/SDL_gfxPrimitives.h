// The own-drawing build finds our lines and boxes under the name the game includes.
#include "drawing/lines.h"

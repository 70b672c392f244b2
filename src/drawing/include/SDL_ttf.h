// The own-drawing build finds our text drawing under the name the game includes.
#include "drawing/text.h"

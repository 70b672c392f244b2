// The desktop's frame and start-up: each frame is in the window once SDL 1.2
// has flipped it, and the next waits for the display's next refresh.
#include "platform/desktop/desktop.h"

void platformStartUp() {}

void platformStartUpDone() {}

void waitForNextFrame() { paceToDisplay(); }

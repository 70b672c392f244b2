// The desktop without its frame pacing: each frame follows the last at once,
// as the game drew before it kept to the display. Only the benchmarks link it.
#include "platform/platform.h"

void platformStartUp() {}

void platformStartUpDone() {}

void waitForNextFrame() {}

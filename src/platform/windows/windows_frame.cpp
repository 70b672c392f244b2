// The Windows program's frame and start-up: frames at the display's refresh,
// as on the desktop, and the lines printed before the first frame shown in a
// message box if the game ends there (startup_report.cpp).
#include "platform/desktop/desktop.h"
#include "platform/windows/startup_report.h"

void platformStartUp() { reportStartUpFailures(); }

void platformStartUpDone() { noteStartUpOver(); }

void waitForNextFrame() { paceToDisplay(); }

// What a double-clicked Windows program needs to say why it ended: it has no
// console, so the lines the game printed during a failed start-up are shown
// in a message box (startup_report.cpp).
#ifndef PLATFORM_WINDOWS_STARTUP_REPORT_H
#define PLATFORM_WINDOWS_STARTUP_REPORT_H

// Leads standard output through the report, before SDL starts, so that even
// its first failure is caught; once only.
void reportStartUpFailures();
// Start-up is over: an end from now on is a normal quit, and shows nothing.
void noteStartUpOver();

#endif

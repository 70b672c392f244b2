// What the settings file's reader gives each target's save: the file's name
// and its contents.
#ifndef APP_SETTINGS_FILE_H
#define APP_SETTINGS_FILE_H

#include <cstdio>
#include <string>

// "settings.dat" in the folder the platform keeps the game's files in.
std::string settingsPath();

// Writes the three lines and hands them to the system; false when any step
// fails. Pushing them on to storage is the save's own step, as it differs
// between systems.
bool writeSettingsEntries(std::FILE* file);

#endif

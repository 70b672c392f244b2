// The settings file "./settings.dat": the volume and the picture's place on the
// TV output, kept from one run to the next.
#ifndef APP_SETTINGS_H
#define APP_SETTINGS_H

extern int volume;
// The TV offsets kept in the file while the game runs on the LCD.
extern int savedTvX;
extern int savedTvY;

constexpr int defaultVolume = 128;
constexpr int defaultTvX = 20;
constexpr int defaultTvY = 24;

// Reads the file, or centres the picture when there is none; sets the mixer
// volumes when the audio device is open.
void loadSettings();

// Writes the file, replacing the old one in a single step: a save that fails or
// is cut short leaves the old file as it was. Failures are skipped silently.
void saveSettings();

#endif

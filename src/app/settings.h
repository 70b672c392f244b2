// The settings file "./settings.dat": the volume and the picture's place on the
// TV output, kept from one run to the next.
#ifndef APP_SETTINGS_H
#define APP_SETTINGS_H

extern int volume;
// The TV offsets kept in the file while the game runs on the LCD.
extern int savedTvX;
extern int savedTvY;

const int defaultVolume = 128;
const int defaultTvX = 20;
const int defaultTvY = 24;

// Reads the file, or centres the picture when there is none; sets the mixer
// volumes when the audio device is open.
void loadSettings();

// Writes the file where a plain rewrite of it would land (through a link, into
// a file of a locked folder), keeping its mode. Where the folder lets it, the
// old file is replaced in a single step, so a save that fails or is cut short
// leaves it as it was. Failures are skipped silently.
void saveSettings();

#endif

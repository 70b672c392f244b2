// Saves of the settings file raced against each other and killed half-way,
// for the settings tests on the system's own disk and on the cards.
#ifndef SUPPORT_SAVE_RACES_H
#define SUPPORT_SAVE_RACES_H

#include <functional>
#include <string>

namespace saveRaces {

// Save number n holds the volume n and the offsets 3n and -n, so that a file
// tells which save wrote it, and a half-written one shows.
void prepareSave(int n);
std::string savedText(int n);
bool isCompleteSave(const std::string& contents);

// How long one save takes here, in microseconds: under emulation or on a busy
// machine a save (with its sync) can take far longer than on a quiet desktop.
int microsecondsPerSave();

// Saves numbers first, first + 1, ... until the process is killed.
[[noreturn]] void saveForever(int first);

// Two games ending together: one saves over and over while others start
// saving beside it and are killed at random moments; after each kill the file,
// as readSettings reads it, must hold one complete save. Returns what was
// wrong, or "".
std::string twoGamesAtOnce(int rounds, unsigned seed,
                           const std::function<std::string()>& readSettings);

}  // namespace saveRaces

#endif

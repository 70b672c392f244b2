// Shared fixtures for the tests: a fresh folder, a real SDL display on the dummy
// driver, pixel reading, and running the built program.
#ifndef TESTS_TEST_SUPPORT_H
#define TESTS_TEST_SUPPORT_H

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

// The built program and the font beside it.
extern const char* const programPath;
extern const char* const fontPath;

// A fresh temporary folder that is the working directory while it lives;
// removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Copies the game's font in as ./font.ttf.
  void addFont() const;
  void write(const std::string& name, const std::string& contents) const;
  // The file's bytes, or "<missing>" when there is none.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};

// SDL's video on the dummy driver with the game's display set up as start-up
// sets it: screen, gameBuffer and displayBuffer (LCD or TV size), and the font
// when withFont. Everything is closed again afterwards.
class VideoSession {
 public:
  explicit VideoSession(bool onTv = false, bool withFont = true);
  ~VideoSession();
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;
};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

constexpr Rgb black = {0, 0, 0};
constexpr Rgb white = {255, 255, 255};
constexpr Rgb red = {255, 0, 0};

// The colour of one pixel, widened to 8 bits a channel.
Rgb pixelAt(SDL_Surface* surface, int x, int y);
bool isLit(SDL_Surface* surface, int x, int y);

// The smallest rectangle holding every pixel that is not black; w = h = 0 when
// there is none.
struct Box {
  int x, y, w, h;
};
Box litBox(SDL_Surface* surface);
Box litBox(SDL_Surface* surface, int x, int y, int w, int h);

// Where the first pixel that differs lies, as a readable message; empty when
// the two pictures (of one size and format) are the same.
std::string firstDifference(SDL_Surface* drawn, SDL_Surface* expected);

// The rows that hold a lit pixel, grouped into runs of consecutive rows.
struct RowRun {
  int first, last;
};
std::vector<RowRun> litRowRuns(SDL_Surface* surface);

// What a run of the built program left behind.
struct ProgramRun {
  std::string out;
  std::string err;
  int exitStatus;  // -1 when it did not end normally
  int signal;      // the signal that ended it, or 0
};

// Runs the built program (or a copy of it at `program`) in `folder` with
// `environment` added, waits for `waitFor` to appear on its standard output
// (when not empty), then sends it `signal` (when non-zero), and waits for it
// to end (at most 30 seconds).
ProgramRun runProgram(const std::string& folder, const std::vector<std::string>& environment,
                      const std::string& waitFor = "", int signal = 0,
                      const std::string& program = programPath);

#endif

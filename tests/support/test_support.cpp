// Shared fixtures for the tests.
#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/app.h"
#include "app/display.h"

namespace fs = std::filesystem;

// Gives tests a scratch working folder, an SDL display session, pixel inspection and a runner for
// the built program. The session fills the game's own globals, such as screen and gameBuffer, so
// game code draws on surfaces the tests can read. The pixel searches all rest on pixelAt(), and
// runProgram() works in a separate process with its output collected through pipes.
const char* const programPath = QUORBELLINAX_PROGRAM;
const char* const fontPath = QUORBELLINAX_FONT;

TempDir::TempDir() : previous_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "quorbellinax-test-XXXXXX").string();
  // mkdtemp() replaces the X's in place, so it needs the writable buffer, and pattern then holds
  // the folder's real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
  fs::current_path(path_);
}

TempDir::~TempDir() {
  // Steps out first, so that the process is not left with a deleted working directory.
  fs::current_path(previous_);
  std::error_code ignored;
  // Restores the owner's permissions in case a test took them away, because emptying the folder
  // needs them.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDir::addFont() const { fs::copy_file(fontPath, fs::path(path_) / "font.ttf"); }

void TempDir::write(const std::string& name, const std::string& contents) const {
  std::ofstream(fs::path(path_) / name, std::ios::binary) << contents;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(fs::path(path_) / name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

bool TempDir::exists(const std::string& name) const { return fs::exists(fs::path(path_) / name); }

namespace {

SDL_Surface* createLikeScreen(int width, int height) {
  // The masks come from screen, so the video mode must be set before this is called.
  const SDL_PixelFormat* format = screen->format;
  return SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 16, format->Rmask, format->Gmask,
                              format->Bmask, format->Amask);
}

}  // namespace

VideoSession::VideoSession(bool onTv, bool withFont) {
  // The final 0 keeps a driver that the environment already names.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) < 0) throw std::runtime_error(SDL_GetError());
  tvOutput = onTv ? 1 : 0;
  viewX = viewY = 0;
  screen =
      SDL_SetVideoMode(onTv ? tvWidth : gameWidth, onTv ? tvHeight : gameHeight, 16, SDL_HWSURFACE);
  if (!screen) throw std::runtime_error(SDL_GetError());
  gameBuffer = createLikeScreen(gameWidth, gameHeight);
  displayBuffer = createLikeScreen(screen->w, screen->h);
  font = nullptr;
  if (withFont) {
    if (TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
    font = TTF_OpenFont(fontPath, 25);
    if (!font) throw std::runtime_error(TTF_GetError());
  }
}

VideoSession::~VideoSession() {
  // A non-null font also records that TTF_Init() ran, and it must be closed before TTF_Quit().
  if (font) {
    TTF_CloseFont(font);
    TTF_Quit();
    font = nullptr;
  }
  SDL_FreeSurface(gameBuffer);
  SDL_FreeSurface(displayBuffer);
  // screen is only cleared, not freed: the surface from SDL_SetVideoMode() belongs to SDL, and
  // SDL_Quit() releases it.
  gameBuffer = displayBuffer = screen = nullptr;
  SDL_Quit();
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

Rgb pixelAt(SDL_Surface* surface, int x, int y) {
  SDL_LockSurface(surface);
  const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  const int bytes = surface->format->BytesPerPixel;
  // A 16-bit pixel fills only two of the four bytes, so the rest must start at zero.
  Uint32 value = 0;
  std::memcpy(&value, row + x * bytes, bytes);
  SDL_UnlockSurface(surface);
  Uint8 r, g, b;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return {r, g, b};
}

bool isLit(SDL_Surface* surface, int x, int y) { return !(pixelAt(surface, x, y) == black); }

Box litBox(SDL_Surface* surface) { return litBox(surface, 0, 0, surface->w, surface->h); }

Box litBox(SDL_Surface* surface, int x, int y, int w, int h) {
  // The edges start outside the area on the wrong sides, so the first lit pixel sets all four. If
  // right is still -1 at the end, nothing was lit.
  int left = x + w, top = y + h, right = -1, bottom = -1;
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px)
      if (isLit(surface, px, py)) {
        if (px < left) left = px;
        if (px > right) right = px;
        if (py < top) top = py;
        if (py > bottom) bottom = py;
      }
  if (right < 0) return {0, 0, 0, 0};
  // Both edges are inclusive: lit columns 3 to 7 give a width of 7 - 3 + 1 = 5.
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<RowRun> litRowRuns(SDL_Surface* surface) {
  std::vector<RowRun> runs;
  for (int y = 0; y < surface->h; ++y) {
    bool lit = litBox(surface, 0, y, surface->w, 1).w > 0;
    if (!lit) continue;
    // Lit rows 4, 5, 6 and 9 become the runs {4, 6} and {9, 9}.
    if (!runs.empty() && runs.back().last == y - 1)
      runs.back().last = y;
    else
      runs.push_back({y, y});
  }
  return runs;
}

namespace {

void readAvailable(int fd, std::string& into, bool& open) {
  char buffer[4096];
  ssize_t got = read(fd, buffer, sizeof buffer);
  // Zero bytes means end of file and closes the stream for the caller; a failed read changes
  // nothing, so the caller polls again.
  if (got > 0)
    into.append(buffer, static_cast<size_t>(got));
  else if (got == 0)
    open = false;
}

}  // namespace

ProgramRun runProgram(const std::string& folder, const std::vector<std::string>& environment,
                      const std::string& waitFor, int signal, const std::string& program) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(errPipe[0]);
    // The child leaves through _exit(), which skips the exit handlers and stdio buffers copied
    // from the test process. A failed chdir() or execl() shows up as exit status 127.
    if (chdir(folder.c_str()) != 0) _exit(127);
    // putenv() keeps the pointer it is given, hence the copy.
    for (const std::string& setting : environment) putenv(strdup(setting.c_str()));
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent holds a write end open, its reads would never reach end of file.
  close(outPipe[1]);
  close(errPipe[1]);

  ProgramRun run{"", "", -1, 0};
  // With signal 0 there is nothing to send, so it counts as sent from the start.
  bool outOpen = true, errOpen = true, signalled = signal == 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (outOpen || errOpen) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
    // poll() skips a negative descriptor and leaves its revents at 0, so a finished pipe is not
    // read again. The 100 ms timeout lets the deadline be checked even while the program is
    // silent.
    pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0},
                     {errOpen ? errPipe[0] : -1, POLLIN, 0}};
    poll(fds, 2, 100);
    if (fds[0].revents) readAvailable(outPipe[0], run.out, outOpen);
    if (fds[1].revents) readAvailable(errPipe[0], run.err, errOpen);
    // Searches all output so far, so text split between two reads is still found.
    if (!signalled && (waitFor.empty() || run.out.find(waitFor) != std::string::npos)) {
      kill(child, signal);
      signalled = true;
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Only one of these two applies, so a run ended by a signal keeps the exit status -1.
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

std::string firstDifference(SDL_Surface* drawn, SDL_Surface* expected) {
  for (int y = 0; y < drawn->h; ++y) {
    const Uint8* drawnRow = static_cast<const Uint8*>(drawn->pixels) + y * drawn->pitch;
    const Uint8* expectedRow = static_cast<const Uint8*>(expected->pixels) + y * expected->pitch;
    // Compares just the visible bytes, since pitch may include padding. Only rows that differ get
    // the slower search by pixel.
    if (std::memcmp(drawnRow, expectedRow, drawn->w * drawn->format->BytesPerPixel) == 0) continue;
    for (int x = 0; x < drawn->w; ++x)
      if (!(pixelAt(drawn, x, y) == pixelAt(expected, x, y))) {
        std::ostringstream message;
        message << "at (" << x << ", " << y << "): drawn " << pixelAt(drawn, x, y) << ", expected "
                << pixelAt(expected, x, y);
        return message.str();
      }
  }
  return "";
}

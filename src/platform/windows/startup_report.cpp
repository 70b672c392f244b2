// Start-up failures shown on Windows. A double-clicked program has no console,
// so when the game ends before its first frame (no font, no video), the lines
// it printed go nowhere and the player sees nothing. Before SDL starts, standard
// output is led through a pipe: a thread passes every byte on, unchanged, to
// where standard output went before, and keeps a copy. At exit, if start-up
// never finished, the copy is shown in a message box.
#include "platform/windows/startup_report.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char boxTitle[] = "QUORBELLINAX";

HANDLE pipeOut = nullptr;
// Where standard output went before: a pipe or a file, or nothing at all.
HANDLE formerOut = nullptr;
HANDLE passer = nullptr;
// Written by the passing thread only, read once it has ended.
std::string printed;
bool startUpOver = false;

DWORD WINAPI passOn(void*) {
  char bytes[512];
  DWORD count = 0;
  while (ReadFile(pipeOut, bytes, sizeof bytes, &count, nullptr) && count > 0) {
    printed.append(bytes, count);
    DWORD written = 0;
    if (formerOut) WriteFile(formerOut, bytes, count, &written, nullptr);
  }
  return 0;
}

// Runs at exit, after main has returned: the last bytes are passed on before
// the message box, which waits for the player, shows.
void reportAtExit() {
  std::fflush(stdout);
  // Closing the pipe's only writing end lets the thread read to its end; the
  // C library's own flush at exit then finds descriptor 1 still open.
  const int nowhere = _open("NUL", _O_WRONLY);
  if (nowhere < 0 || _dup2(nowhere, 1) != 0) _close(1);
  if (nowhere >= 0) _close(nowhere);
  WaitForSingleObject(passer, INFINITE);
  if (!startUpOver && !printed.empty()) {
    MessageBoxA(nullptr, printed.c_str(), boxTitle, MB_OK | MB_ICONERROR);
  }
}

// A handle of its own on where standard output went: _dup2 closes the one
// that descriptor 1 held.
HANDLE copyOfStandardOutput() {
  const HANDLE current = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE copy = nullptr;
  if (current == nullptr || current == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), current, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

bool leadOutputThroughPipe() {
  formerOut = copyOfStandardOutput();
  HANDLE pipeIn = nullptr;
  if (!CreatePipe(&pipeOut, &pipeIn, nullptr, 0)) return false;
  // Text mode, as standard output was: lines end in CR LF, as before.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(pipeIn), _O_WRONLY | _O_TEXT);
  if (descriptor < 0 || _dup2(descriptor, 1) != 0) return false;
  _close(descriptor);
  passer = CreateThread(nullptr, 0, passOn, nullptr, 0, nullptr);
  return passer != nullptr && std::atexit(reportAtExit) == 0;
}

bool outputLed = false;

}  // namespace

void reportStartUpFailures() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  outputLed = leadOutputThroughPipe();
}

void noteStartUpOver() { startUpOver = outputLed; }

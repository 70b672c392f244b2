// Saving "./settings.dat" on Windows. rename() there fails when the old file
// exists, so the new contents replace it with MoveFileExW instead; as on
// POSIX systems, a kill or a full disk leaves the old file or the new one.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "app/settings.h"
#include "app/settings_file.h"

namespace {

// The new contents are written beside the old file under this longer name.
const char pendingSuffix[] = ".tmp";

// The names here are plain ASCII, the same in every code page.
std::wstring wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// A settings file the player has made read-only stays as it is.
bool settingsFileLocked() {
  const DWORD attributes = GetFileAttributesW(wide(settingsPath).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The three lines, pushed on to storage.
bool writeAndClose(std::FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  const bool written = writeSettingsEntries(file) && FlushFileBuffers(handle);
  return std::fclose(file) == 0 && written;
}

// Binary mode keeps the lines ending in a bare newline, byte for byte the file
// every other target writes.
std::FILE* openForWriting(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

// Where the folder may not be written, the file itself may still be: it is
// then rewritten in place, without the crash safety, as on POSIX systems.
bool rewriteInPlace() {
  std::FILE* file = openForWriting(settingsPath);
  return file && writeAndClose(file);
}

bool writePendingAndReplace() {
  const std::string pending = std::string(settingsPath) + pendingSuffix;
  std::FILE* file = openForWriting(pending);
  if (!file) return errno == EACCES && rewriteInPlace();
  if (writeAndClose(file) && MoveFileExW(wide(pending).c_str(), wide(settingsPath).c_str(),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(wide(pending).c_str());
  return false;
}

}  // namespace

void saveSettings() {
  if (settingsFileLocked()) return;
  writePendingAndReplace();
}

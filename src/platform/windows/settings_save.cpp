// Saving "./settings.dat" on Windows. rename() there fails when the old file
// exists, so the new contents replace it with MoveFileExW instead; as on
// POSIX systems, a kill or a full disk leaves the old file or the new one, and
// two saves at once leave one of them whole.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/settings.h"
#include "app/settings_file.h"

namespace {

// The new contents are written beside the old file under this longer name.
const char pendingSuffix[] = ".tmp";

// The settings file's name as the wide calls take it: the C library's calls
// here read the same name in the system's code page.
std::wstring wide(const std::string& path) {
  const int size = static_cast<int>(path.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
  std::wstring named(length > 0 ? length : 0, L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, path.data(), size, &named[0], length);
  return named;
}

// A settings file the player has made read-only stays as it is.
bool settingsFileLocked() {
  const DWORD attributes = GetFileAttributesW(wide(settingsPath()).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The three lines, pushed on to storage.
bool writeAndFlush(std::FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return writeSettingsEntries(file) && FlushFileBuffers(handle);
}

// Binary mode keeps the lines ending in a bare newline, byte for byte the file
// every other target writes.
std::FILE* openForWriting(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

// Where the folder may not be written, the file itself may still be: it is
// then rewritten in place, without the crash safety, as on POSIX systems.
bool rewriteInPlace() {
  std::FILE* file = openForWriting(settingsPath());
  if (!file) return false;
  const bool written = writeAndFlush(file);
  return std::fclose(file) == 0 && written;
}

// Another game saving into the same folder holds the pending file for a few
// milliseconds, and a virus scanner, the search indexer or a sync client may
// hold a just-written settings file open for a moment. A save waits this long
// for either, measured on the clock (Windows' timer may round each sleep up to
// 15.6 ms), before it gives up and leaves the file as it was.
const ULONGLONG heldFileWaitMs = 2000;
const DWORD heldFileRetryMs = 5;

// Sleeps a little and says true while the wait that began at `start` may go on.
bool waitForHolder(ULONGLONG start) {
  if (GetTickCount64() - start >= heldFileWaitMs) return false;
  Sleep(heldFileRetryMs);
  return true;
}

// The pending file, opened for this save alone: no other save can open it
// until this one has moved it into place (moving it needs only the delete
// share). A file left by a killed save is truncated and reused.
HANDLE openPending(const std::wstring& pending) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const HANDLE handle = CreateFileW(pending.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
        !waitForHolder(start)) {
      return handle;
    }
  }
}

// Another program holding settings.dat open without the delete share makes
// the move fail with one of these; a read-only file never gets this far.
bool heldOpenByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

bool moveIntoPlace(const std::wstring& pending) {
  const std::wstring settings = wide(settingsPath());
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (MoveFileExW(pending.c_str(), settings.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    if (!heldOpenByAnother(GetLastError()) || !waitForHolder(start)) return false;
  }
}

// The C library's stream on the pending file, which closes the handle with it.
std::FILE* streamOn(HANDLE handle) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "wb");
  if (!file) _close(descriptor);
  return file;
}

bool writePendingAndReplace() {
  const std::wstring pending = wide(settingsPath() + pendingSuffix);
  const HANDLE handle = openPending(pending);
  if (handle == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_ACCESS_DENIED && rewriteInPlace();
  std::FILE* file = streamOn(handle);
  if (!file) return false;
  // Moved while still open, so that no other save can rewrite it in between.
  const bool replaced = writeAndFlush(file) && moveIntoPlace(pending);
  if (!replaced) DeleteFileW(pending.c_str());
  std::fclose(file);
  return replaced;
}

}  // namespace

void saveSettings() {
  if (settingsFileLocked()) return;
  writePendingAndReplace();
}

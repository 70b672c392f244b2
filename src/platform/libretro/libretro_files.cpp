// The game's files in the folders the front end names: the settings in its
// save folder, the font in its system folder, each in a folder of the game's
// own there, as other cores keep theirs.
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/libretro/core.h"
#include "platform/platform.h"

namespace {

const char ownFolder[] = "quorbellinax/";

std::string inFolder(const std::string& folder, const char* name) {
  if (folder.empty()) return std::string("./") + name;
  const char last = folder[folder.size() - 1];
  const bool separated = last == '/' || last == '\\';
  return folder + (separated ? "" : "/") + ownFolder + name;
}

#ifdef _WIN32
std::wstring fromUtf8(const std::string& text) {
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], length);
  return wide;
}

// The name in the system's code page, or false where the code page has no
// letter for one of its characters.
bool inCodePage(const std::wstring& wide, std::string& named) {
  const int size = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &lost);
  if (length <= 0 || lost) return false;
  named.assign(length, '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, &named[0], length, nullptr,
                      &lost);
  return !lost;
}

// The folder's short (8.3) name, plain ASCII where the volume keeps them;
// empty where it has none.
std::wstring shortName(const std::wstring& folder) {
  const DWORD length = GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (length == 0) return std::wstring();
  std::wstring shortened(length, L'\0');
  const DWORD written = GetShortPathNameW(folder.c_str(), &shortened[0], length);
  if (written == 0 || written >= length) return std::wstring();
  shortened.resize(written);
  return shortened;
}
#endif

}  // namespace

#ifdef _WIN32
// Front ends name folders in UTF-8, while the game and FreeType open files
// with the C library's fopen, which on Windows reads names in the system's
// code page. A folder is named in that code page where it can spell it, else
// by its short name; a volume without short names leaves such a folder as the
// front end named it, and its files unopened.
std::string core::openableFolder(const std::string& folder) {
  if (GetACP() == CP_UTF8) return folder;
  const std::wstring wide = fromUtf8(folder);
  std::string named;
  if (wide.empty()) return folder;
  if (inCodePage(wide, named) || inCodePage(shortName(wide), named)) return named;
  return folder;
}
#else
std::string core::openableFolder(const std::string& folder) { return folder; }
#endif

std::string gameFilePath(const char* name) {
  const bool data = std::string(name) == "font.ttf";
  return inFolder(data ? core::host.systemFolder : core::host.saveFolder, name);
}

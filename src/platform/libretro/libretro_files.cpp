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
  named.clear();
  if (wide.empty()) return true;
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

const wchar_t separators[] = L"/\\";

// The short (8.3) name of the folder's last part, plain ASCII where the
// volume keeps short names; empty where it has none. Asked of the folder
// itself: GetShortPathNameW would walk to it through its parents' short
// names, which can be ambiguous where a system makes them up, as Wine does.
std::wstring shortName(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(folder.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::wstring();
  FindClose(search);
  return found.cAlternateFileName;
}

// The folder with each part the code page cannot spell put by its short
// name, the others kept as they are; the folder as it was where a short name
// cannot be had.
std::wstring withShortNames(const std::wstring& folder) {
  std::wstring named;
  std::string spelled;
  for (std::size_t start = 0; start <= folder.size();) {
    std::size_t end = folder.find_first_of(separators, start);
    if (end == std::wstring::npos) end = folder.size();
    std::wstring part = folder.substr(start, end - start);
    if (!inCodePage(part, spelled)) part = shortName(folder.substr(0, end));
    if (part.empty() && end > start) return folder;
    named += part;
    if (end < folder.size()) named += folder[end];
    start = end + 1;
  }
  return named;
}
#endif

}  // namespace

#ifdef _WIN32
// Front ends name folders in UTF-8, while the game and FreeType open files
// with the C library's fopen, which on Windows reads names in the system's
// code page. A folder is named in that code page, its parts that the code
// page cannot spell by their short names; a volume without short names
// leaves such a folder as the front end named it, and its files unopened.
std::string core::openableFolder(const std::string& folder) {
  if (GetACP() == CP_UTF8) return folder;
  const std::wstring wide = fromUtf8(folder);
  if (wide.empty()) return folder;
  std::string named;
  return inCodePage(withShortNames(wide), named) ? named : folder;
}
#else
std::string core::openableFolder(const std::string& folder) { return folder; }
#endif

std::string gameFilePath(const char* name) {
  const bool data = std::string(name) == "font.ttf";
  return inFolder(data ? core::host.systemFolder : core::host.saveFolder, name);
}

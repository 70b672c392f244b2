// A Windows test program: the window list as a player sees it. Prints one
// line for each visible top-level window: its class, its title and the texts
// of the controls in it, separated by tabs, with a control's CR LF shown as
// \n. `window_list --close TITLE` closes the windows of that title instead,
// as a player's click on a message box's OK does.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const UINT answerTimeoutMs = 2000;

std::string textOf(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, answerTimeoutMs, &copied);
  std::string narrow;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c == L'\r') continue;
    if (*c == L'\n') narrow += "\\n";
    else narrow += *c < 128 ? static_cast<char>(*c) : '?';
  }
  return narrow;
}

BOOL CALLBACK addControl(HWND control, LPARAM line) {
  *reinterpret_cast<std::string*>(line) += "\t" + textOf(control);
  return TRUE;
}

BOOL CALLBACK printWindow(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  std::string line = std::string(className) + "\t" + textOf(window);
  EnumChildWindows(window, addControl, reinterpret_cast<LPARAM>(&line));
  std::printf("%s\n", line.c_str());
  return TRUE;
}

BOOL CALLBACK closeWindow(HWND window, LPARAM title) {
  if (IsWindowVisible(window) && textOf(window) == reinterpret_cast<const char*>(title)) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--close") == 0) {
    EnumWindows(closeWindow, reinterpret_cast<LPARAM>(argv[2]));
  } else if (argc == 1) {
    EnumWindows(printWindow, 0);
  } else {
    std::fprintf(stderr, "usage: window_list [--close TITLE]\n");
    return 2;
  }
  return 0;
}

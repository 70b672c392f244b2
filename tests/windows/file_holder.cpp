// A Windows test program: holds a file open for reading and writing, but
// without the delete share, for the milliseconds its second argument says, as
// a virus scanner or a search indexer holds a file that was just written. It
// says "holding" once the file is open.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: file_holder FILE MILLISECONDS\n");
    return 2;
  }
  const HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "file_holder: cannot open %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atol(argv[2])));
  CloseHandle(file);
  return 0;
}

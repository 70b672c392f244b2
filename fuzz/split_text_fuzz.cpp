// Fuzzes the splitting of drawText's text: any bytes of any length. Nothing may
// be read past `length`, no line may exceed the store, and the lines must be
// those of a splitter written here from the rules.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "screens/text.h"

namespace {

// A newline ends a line; so does the byte after 255 characters, and that byte
// is lost; the 100th line end is the last.
std::vector<std::string> expectedLines(const char* text, std::size_t length) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\n' || lines.back().size() == maxLineLength) {
      if (lines.size() == maxTextLines) break;
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(text[i]);
  }
  return lines;
}

[[noreturn]] void fail(const char* what, int line) {
  std::fprintf(stderr, "%s (line %d)\n", what, line);
  std::abort();
}

// Every row must hold its line's bytes, zero bytes included, and end there.
void checkLines(const TextLines& lines, const std::vector<std::string>& expected) {
  if (lines.count != static_cast<int>(expected.size())) fail("wrong number of lines", lines.count);
  for (int i = 0; i < lines.count; ++i) {
    const std::string& line = expected[i];
    if (std::memcmp(lines.rows[i], line.data(), line.size()) != 0) fail("wrong characters", i);
    if (lines.rows[i][line.size()] != '\0') fail("line not ended where it should be", i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > INT_MAX) return 0;
  // Exactly `size` bytes on the heap, so that AddressSanitizer reports any read
  // past the end.
  std::unique_ptr<char[]> text(new char[size]);
  if (size > 0) std::memcpy(text.get(), bytes, size);
  static TextLines lines;
  // Leftovers of an earlier input must not pass for this one's lines.
  std::memset(&lines, 0x5A, sizeof lines);
  splitText(text.get(), static_cast<int>(size), lines);
  checkLines(lines, expectedLines(text.get(), size));

  // A negative length takes no bytes at all.
  std::memset(&lines, 0x5A, sizeof lines);
  splitText(text.get(), -1 - static_cast<int>(size), lines);
  checkLines(lines, {std::string()});
  return 0;
}

// The game's files in the folders the front end names: the settings in its
// save folder, the font in its system folder, each in a folder of the game's
// own there, as other cores keep theirs.
#include <string>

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

}  // namespace

std::string gameFilePath(const char* name) {
  const bool data = std::string(name) == "font.ttf";
  return inFolder(data ? core::host.systemFolder : core::host.saveFolder, name);
}

// The game's files in the current folder, where every target but those whose
// host names other folders keeps them.
#include "platform/platform.h"

std::string gameFilePath(const char* name) { return std::string("./") + name; }

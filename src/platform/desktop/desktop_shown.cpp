// Which pictures go to the display: a frame whose picture is the one already
// shown is not sent again (on sdl12-compat each one sent is uploaded and
// scaled by SDL2), unless the window needs its picture again.
#include <cstring>
#include <vector>

#include "platform/desktop/desktop.h"

namespace {

std::vector<Uint8> lastShown;
// The first picture always goes out.
bool showAgain = true;

}  // namespace

void showPictureAgain() { showAgain = true; }

bool pictureNeedsShowing(SDL_Surface* picture) {
  if (SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) != 0) return true;
  // The rows with whatever lies between them: the same surface holds the same.
  const Uint8* pixels = static_cast<const Uint8*>(picture->pixels);
  const std::size_t size = static_cast<std::size_t>(picture->pitch) * picture->h;
  const bool same =
      !showAgain && lastShown.size() == size && std::memcmp(lastShown.data(), pixels, size) == 0;
  if (!same) lastShown.assign(pixels, pixels + size);
  if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
  showAgain = false;
  return !same;
}

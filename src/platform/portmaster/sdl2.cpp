// Opens the device's SDL2 at run time and takes the calls the port needs.
#include "platform/portmaster/sdl2.h"

#include <dlfcn.h>

#include <cstdio>

namespace sdl2 {
namespace {

const char libraryName[] = "libSDL2-2.0.so.0";

Library table;
bool tried = false;
bool usable = false;

template <typename Function>
bool take(void* handle, const char* name, Function*& slot) {
  slot = reinterpret_cast<Function*>(dlsym(handle, name));
  if (!slot) std::fprintf(stderr, "The device's SDL2 has no %s\n", name);
  return slot != nullptr;
}

bool takeAll(void* handle) {
  // Every one is tried, so that the log names all that are missing.
  bool all = take(handle, "SDL_Init", table.Init);
  all &= take(handle, "SDL_GetError", table.GetError);
  all &= take(handle, "SDL_GetVersion", table.GetVersion);
  all &= take(handle, "SDL_SetHint", table.SetHint);
  all &= take(handle, "SDL_GetCurrentDisplayMode", table.GetCurrentDisplayMode);
  all &= take(handle, "SDL_GetDesktopDisplayMode", table.GetDesktopDisplayMode);
  all &= take(handle, "SDL_CreateWindow", table.CreateWindow);
  all &= take(handle, "SDL_GetWindowSize", table.GetWindowSize);
  all &= take(handle, "SDL_SetWindowSize", table.SetWindowSize);
  all &= take(handle, "SDL_SetWindowPosition", table.SetWindowPosition);
  all &= take(handle, "SDL_GetWindowFlags", table.GetWindowFlags);
  all &= take(handle, "SDL_SetWindowFullscreen", table.SetWindowFullscreen);
  all &= take(handle, "SDL_CreateRenderer", table.CreateRenderer);
  all &= take(handle, "SDL_GetRendererOutputSize", table.GetRendererOutputSize);
  all &= take(handle, "SDL_CreateTexture", table.CreateTexture);
  all &= take(handle, "SDL_DestroyTexture", table.DestroyTexture);
  all &= take(handle, "SDL_UpdateTexture", table.UpdateTexture);
  all &= take(handle, "SDL_SetRenderDrawColor", table.SetRenderDrawColor);
  all &= take(handle, "SDL_RenderClear", table.RenderClear);
  all &= take(handle, "SDL_RenderCopy", table.RenderCopy);
  all &= take(handle, "SDL_RenderPresent", table.RenderPresent);
  all &= take(handle, "SDL_ShowCursor", table.ShowCursor);
  all &= take(handle, "SDL_PollEvent", table.PollEvent);
  all &= take(handle, "SDL_GameControllerOpen", table.GameControllerOpen);
  all &= take(handle, "SDL_GameControllerFromInstanceID", table.GameControllerFromInstanceID);
  all &= take(handle, "SDL_GameControllerClose", table.GameControllerClose);
  all &= take(handle, "SDL_IsGameController", table.IsGameController);
  all &= take(handle, "SDL_JoystickOpen", table.JoystickOpen);
  all &= take(handle, "SDL_JoystickInstanceID", table.JoystickInstanceID);
  all &= take(handle, "SDL_JoystickFromInstanceID", table.JoystickFromInstanceID);
  all &= take(handle, "SDL_JoystickClose", table.JoystickClose);
  return all;
}

// SDL2 is left to the process's end to close: its SDL_Quit, called at exit
// after classic SDL 1.2 has shut down, crashes on Debian 11's SDL2.
bool start() {
  // Local: SDL2's names must not stand in for the SDL 1.2 linked in.
  void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "The game shows its picture through the device's SDL2: %s\n", dlerror());
    return false;
  }
  if (!takeAll(handle)) return false;
  if (table.Init(initVideo | initGameController) != 0) {
    std::fprintf(stderr, "The device's SDL2 did not start: %s\n", table.GetError());
    return false;
  }
  Version version;
  table.GetVersion(&version);
  std::fprintf(stderr, "Showing the picture through the device's SDL2 %d.%d.%d\n", version.major,
               version.minor, version.patch);
  return true;
}

}  // namespace

const Library* library() {
  if (!tried) {
    tried = true;
    usable = start();
  }
  return usable ? &table : nullptr;
}

}  // namespace sdl2

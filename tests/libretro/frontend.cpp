// A small libretro front end for the core's tests: it loads the core as
// RetroArch does, reads commands on its standard input, one a line, and
// answers each with one line starting "@ " on its standard output (the game's
// own messages come there too). One source for Linux (dlopen) and Windows
// (LoadLibrary), so that the same tests run natively, under qemu and under Wine.
//
//   save DIR | system DIR       the folders the core is given (before load)
//   option KEY VALUE            a core option's value
//   frametime USEC              the time of each frame the frame-time callback
//                               is told (by default the core's own reference)
//   init | load | run N [BUTTON...] | reset | unload | deinit
//                               the libretro calls; run holds the RetroPad
//                               buttons (up down left right start select l a b x y)
//                               through N frames, which follow each other
//                               without waiting, as in fast-forward
//   shot FILE                   the last frame as a PPM file, 8 bits a channel
//                               from the core's 5-6-5 values shifted up
//   av                          the sizes and rates retro_get_system_av_info gives
//   env NAME                    the process's environment variable, or "unset"
//   quit
//
// Answers: "@ ok ...", or "@ error ..."; what the core asks for on its own
// comes as "@ shutdown" and "@ geometry W H".
#include <libretro.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

struct Core {
  void* library = nullptr;
  void (*setEnvironment)(retro_environment_t);
  void (*setVideoRefresh)(retro_video_refresh_t);
  void (*setAudioSample)(retro_audio_sample_t);
  void (*setAudioSampleBatch)(retro_audio_sample_batch_t);
  void (*setInputPoll)(retro_input_poll_t);
  void (*setInputState)(retro_input_state_t);
  void (*init)();
  void (*deinit)();
  void (*getSystemAvInfo)(retro_system_av_info*);
  bool (*loadGame)(const retro_game_info*);
  void (*unloadGame)();
  void (*run)();
  void (*reset)();
  size_t (*serializeSize)();
};
Core core;

struct State {
  std::string saveFolder, systemFolder;
  std::map<std::string, std::string> options;
  retro_frame_time_callback frameTime = {};
  retro_usec_t frameUsec = 0;
  bool pixelFormatSet = false;
  unsigned held = 0;
  std::vector<std::uint16_t> pixels;
  unsigned width = 0, height = 0;
  std::size_t audioFrames = 0;
};
State state;

void reply(const std::string& line) {
  std::fflush(stdout);
  std::cout << "@ " << line << std::endl;
}

void* openLibrary(const char* path) {
#ifdef _WIN32
  return reinterpret_cast<void*>(LoadLibraryA(path));
#else
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

void* symbol(const char* name) {
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(core.library), name));
#else
  return dlsym(core.library, name);
#endif
}

template <typename Function>
bool take(const char* name, Function*& slot) {
  slot = reinterpret_cast<Function*>(symbol(name));
  if (!slot) std::cerr << "The core has no " << name << "\n";
  return slot != nullptr;
}

bool openCore(const char* path) {
  core.library = openLibrary(path);
  if (!core.library) {
    std::cerr << "Cannot load the core " << path << "\n";
    return false;
  }
  bool all = take("retro_set_environment", core.setEnvironment);
  all &= take("retro_set_video_refresh", core.setVideoRefresh);
  all &= take("retro_set_audio_sample", core.setAudioSample);
  all &= take("retro_set_audio_sample_batch", core.setAudioSampleBatch);
  all &= take("retro_set_input_poll", core.setInputPoll);
  all &= take("retro_set_input_state", core.setInputState);
  all &= take("retro_init", core.init);
  all &= take("retro_deinit", core.deinit);
  all &= take("retro_get_system_av_info", core.getSystemAvInfo);
  all &= take("retro_load_game", core.loadGame);
  all &= take("retro_unload_game", core.unloadGame);
  all &= take("retro_run", core.run);
  all &= take("retro_reset", core.reset);
  all &= take("retro_serialize_size", core.serializeSize);
  return all;
}

bool giveFolder(const std::string& folder, void* data) {
  *static_cast<const char**>(data) = folder.empty() ? nullptr : folder.c_str();
  return !folder.empty();
}

bool environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME: return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      state.pixelFormatSet = *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_RGB565;
      return state.pixelFormatSet;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
    case RETRO_ENVIRONMENT_SET_VARIABLES: return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      retro_variable* variable = static_cast<retro_variable*>(data);
      const auto found = state.options.find(variable->key);
      variable->value = found == state.options.end() ? nullptr : found->second.c_str();
      return variable->value != nullptr;
    }
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY: return giveFolder(state.saveFolder, data);
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY: return giveFolder(state.systemFolder, data);
    case RETRO_ENVIRONMENT_SET_FRAME_TIME_CALLBACK:
      state.frameTime = *static_cast<retro_frame_time_callback*>(data);
      return true;
    case RETRO_ENVIRONMENT_GET_CAN_DUPE: *static_cast<bool*>(data) = true; return true;
    case RETRO_ENVIRONMENT_SHUTDOWN: reply("shutdown"); return true;
    case RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO: {
      const retro_game_geometry& geometry = static_cast<retro_system_av_info*>(data)->geometry;
      reply("geometry " + std::to_string(geometry.base_width) + " " +
            std::to_string(geometry.base_height));
      return true;
    }
    default: return false;
  }
}

// A null frame repeats the last one, as the front end allows.
void videoRefresh(const void* pixels, unsigned width, unsigned height, size_t pitch) {
  if (!pixels) return;
  state.width = width;
  state.height = height;
  state.pixels.resize(static_cast<std::size_t>(width) * height);
  for (unsigned y = 0; y < height; ++y) {
    std::memcpy(&state.pixels[y * width], static_cast<const std::uint8_t*>(pixels) + y * pitch,
                width * 2);
  }
}

void audioSample(int16_t, int16_t) {}
size_t audioSampleBatch(const int16_t*, size_t frames) {
  state.audioFrames += frames;
  return frames;
}
void inputPoll() {}
int16_t inputState(unsigned port, unsigned device, unsigned, unsigned id) {
  if (port != 0 || device != RETRO_DEVICE_JOYPAD || id >= 16) return 0;
  return (state.held >> id) & 1;
}

const std::map<std::string, unsigned> buttonIds = {
    {"b", RETRO_DEVICE_ID_JOYPAD_B},           {"y", RETRO_DEVICE_ID_JOYPAD_Y},
    {"select", RETRO_DEVICE_ID_JOYPAD_SELECT}, {"start", RETRO_DEVICE_ID_JOYPAD_START},
    {"up", RETRO_DEVICE_ID_JOYPAD_UP},         {"down", RETRO_DEVICE_ID_JOYPAD_DOWN},
    {"left", RETRO_DEVICE_ID_JOYPAD_LEFT},     {"right", RETRO_DEVICE_ID_JOYPAD_RIGHT},
    {"a", RETRO_DEVICE_ID_JOYPAD_A},           {"x", RETRO_DEVICE_ID_JOYPAD_X},
    {"l", RETRO_DEVICE_ID_JOYPAD_L},           {"r", RETRO_DEVICE_ID_JOYPAD_R},
};

std::string runFrames(std::istringstream& words) {
  int frames = 0;
  words >> frames;
  unsigned held = 0;
  std::string name;
  while (words >> name) {
    const auto found = buttonIds.find(name);
    if (found == buttonIds.end()) return "error no button " + name;
    held |= 1u << found->second;
  }
  state.held = held;
  state.audioFrames = 0;
  for (int i = 0; i < frames; ++i) {
    if (state.frameTime.callback) {
      state.frameTime.callback(state.frameUsec ? state.frameUsec : state.frameTime.reference);
    }
    core.run();
  }
  return "ok audio " + std::to_string(state.audioFrames);
}

std::string writeShot(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "error cannot write " + path;
  std::fprintf(file, "P6\n%u %u\n255\n", state.width, state.height);
  std::vector<std::uint8_t> rgb;
  rgb.reserve(state.pixels.size() * 3);
  for (std::uint16_t pixel : state.pixels) {
    rgb.push_back(static_cast<std::uint8_t>((pixel >> 11) << 3));
    rgb.push_back(static_cast<std::uint8_t>(((pixel >> 5) & 0x3F) << 2));
    rgb.push_back(static_cast<std::uint8_t>((pixel & 0x1F) << 3));
  }
  std::fwrite(rgb.data(), 1, rgb.size(), file);
  return std::fclose(file) == 0 ? "ok" : "error cannot write " + path;
}

std::string describeAv() {
  retro_system_av_info info = {};
  core.getSystemAvInfo(&info);
  std::ostringstream out;
  out << "ok " << info.geometry.base_width << " " << info.geometry.base_height << " "
      << info.geometry.max_width << " " << info.geometry.max_height << " " << info.timing.fps << " "
      << info.timing.sample_rate << " serialize " << core.serializeSize();
  return out.str();
}

std::string command(const std::string& line) {
  std::istringstream words(line);
  std::string verb, argument;
  words >> verb;
  // A folder is the rest of the line: players' folders hold spaces.
  if (verb == "save") return std::getline(words >> std::ws, state.saveFolder), "ok";
  if (verb == "system") return std::getline(words >> std::ws, state.systemFolder), "ok";
  if (verb == "option") {
    std::string key, value;
    words >> key >> value;
    state.options[key] = value;
    return "ok";
  }
  if (verb == "frametime") return words >> state.frameUsec, "ok";
  if (verb == "init") return core.init(), "ok";
  if (verb == "deinit") return core.deinit(), "ok";
  if (verb == "load") {
    const bool loaded = core.loadGame(nullptr);
    if (!state.pixelFormatSet) return "error the core asked for no RGB565";
    return loaded ? "ok" : "error not loaded";
  }
  if (verb == "run") return runFrames(words);
  if (verb == "reset") return core.reset(), "ok";
  if (verb == "unload") return core.unloadGame(), "ok";
  if (verb == "shot") return words >> argument, writeShot(argument);
  if (verb == "av") return describeAv();
  if (verb == "env") {
    words >> argument;
    const char* value = std::getenv(argument.c_str());
    return value ? "ok " + std::string(value) : "ok unset";
  }
  return "error no command " + verb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " CORE\n";
    return 2;
  }
  if (!openCore(argv[1])) return 1;
  core.setEnvironment(environment);
  core.setVideoRefresh(videoRefresh);
  core.setAudioSample(audioSample);
  core.setAudioSampleBatch(audioSampleBatch);
  core.setInputPoll(inputPoll);
  core.setInputState(inputState);
  reply("ready");
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "quit") break;
    if (!line.empty()) reply(command(line));
  }
  return 0;
}

// The libretro API: what the front end calls to run the game one frame at a
// time, and what the core asks of it.
#include <libretro.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/libretro/core.h"
#include "platform/platform.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace {

constexpr double framesPerSecond = 60.0;
constexpr retro_usec_t frameUsec = 1000000 / 60;
constexpr int sampleRate = 44100;
// One frame of silence, stereo: 44100 / 60 samples a channel.
constexpr int samplesPerFrame = sampleRate / 60;
std::int16_t silence[2 * samplesPerFrame];

const char tvOutputOption[] = "quorbellinax_tv_output";

struct FrontEnd {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t showFrame = nullptr;
  retro_audio_sample_batch_t playSamples = nullptr;
  retro_input_poll_t pollInput = nullptr;
  retro_input_state_t inputState = nullptr;
  retro_log_printf_t log = nullptr;
  bool canRepeatFrame = false;
  // The time of the coming frame, as the frame-time callback last said it.
  retro_usec_t nextFrameUsec = frameUsec;
  bool shutdownAsked = false;
};
FrontEnd frontEnd;

void logLine(retro_log_level level, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (frontEnd.log) {
    frontEnd.log(level, "%s\n", line);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

// The GP2X's face buttons sit as a diamond, Y at the top, X at the bottom, A
// on the left and B on the right: each RetroPad face button plays the one in
// its place.
struct PadMapping {
  unsigned retroPadId;
  Uint8 padButton;
  const char* use;
};
const PadMapping padMappings[] = {
    {RETRO_DEVICE_ID_JOYPAD_UP, buttonUp, "Previous item / Move up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, buttonDown, "Next item / Move down"},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, buttonLeft, "Smaller maze (held) / Move left"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, buttonRight, "Larger maze (held) / Move right"},
    {RETRO_DEVICE_ID_JOYPAD_START, buttonStart, "Choose / Back to the start cell"},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, buttonSelect, "Quit / Back to the title menu"},
    {RETRO_DEVICE_ID_JOYPAD_L, buttonL, "Hold to move the TV picture"},
    {RETRO_DEVICE_ID_JOYPAD_Y, buttonA, "Choose / New maze (the GP2X's A)"},
    {RETRO_DEVICE_ID_JOYPAD_A, buttonB, "Choose / New maze (the GP2X's B)"},
    {RETRO_DEVICE_ID_JOYPAD_B, buttonX, "Choose / New maze (the GP2X's X)"},
    {RETRO_DEVICE_ID_JOYPAD_X, buttonY, "Choose / New maze (the GP2X's Y)"},
};

void describeInput() {
  retro_input_descriptor descriptors[sizeof padMappings / sizeof padMappings[0] + 1] = {};
  int count = 0;
  for (const PadMapping& mapping : padMappings) {
    descriptors[count++] = {0, RETRO_DEVICE_JOYPAD, 0, mapping.retroPadId, mapping.use};
  }
  frontEnd.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
}

core::PadState readPad() {
  frontEnd.pollInput();
  core::PadState state = 0;
  for (const PadMapping& mapping : padMappings) {
    if (frontEnd.inputState(0, RETRO_DEVICE_JOYPAD, 0, mapping.retroPadId)) {
      state |= static_cast<core::PadState>(1u << mapping.padButton);
    }
  }
  return state;
}

void noteFrameTime(retro_usec_t usec) { frontEnd.nextFrameUsec = usec; }

std::string askFolder(unsigned command) {
  const char* folder = nullptr;
  if (!frontEnd.environment(command, &folder) || !folder) return "";
  return folder;
}

bool tvOutputChosen() {
  retro_variable variable = {tvOutputOption, nullptr};
  return frontEnd.environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) && variable.value &&
         std::strcmp(variable.value, "on") == 0;
}

void makeFolder(const std::string& path) {
#ifdef _WIN32
  _mkdir(path.c_str());
#else
  mkdir(path.c_str(), 0777);
#endif
}

// The settings file's folder is made if the save folder has none yet.
void askHost() {
  core::host.saveFolder = core::openableFolder(askFolder(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY));
  core::host.systemFolder = core::openableFolder(askFolder(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY));
  core::host.tvOutput = tvOutputChosen();
  const std::string settings = gameFilePath("settings.dat");
  makeFolder(settings.substr(0, settings.find_last_of("/\\")));
}

bool startTheGame() {
  askHost();
  frontEnd.shutdownAsked = false;
  if (core::startGame()) return true;
  logLine(RETRO_LOG_ERROR, "Quorbellinax did not start: is its font at %s?",
          gameFilePath("font.ttf").c_str());
  core::endGame();
  return false;
}

struct Size {
  unsigned width, height;
};
constexpr Size lcdSize = {320, 240};
constexpr Size tvSize = {360, 288};

Size gameSize() { return core::host.tvOutput ? tvSize : lcdSize; }

// A frame is handed as the game left it on the display. Once the game has
// ended there is none: the last one is repeated or, where the front end
// cannot repeat one, a black one takes its place.
void showFrame() {
  const core::Frame& frame = core::frame;
  if (core::gameRunning() && frame.pixels) {
    frontEnd.showFrame(frame.pixels, frame.width, frame.height, frame.pitch);
  } else if (frontEnd.canRepeatFrame) {
    frontEnd.showFrame(nullptr, frame.width, frame.height, frame.pitch);
  } else {
    static const std::uint16_t black[tvSize.width * tvSize.height] = {};
    const Size size = gameSize();
    frontEnd.showFrame(black, size.width, size.height, size.width * sizeof black[0]);
  }
}

}  // namespace

core::Host core::host;

RETRO_API void retro_set_environment(retro_environment_t environment) {
  frontEnd.environment = environment;
  bool noGame = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
  static const retro_variable options[] = {{tvOutputOption, "TV output; off|on"},
                                           {nullptr, nullptr}};
  environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(options));
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) {
  frontEnd.showFrame = callback;
}
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) {
  frontEnd.playSamples = callback;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { frontEnd.pollInput = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t callback) {
  frontEnd.inputState = callback;
}

RETRO_API void retro_init() {
  retro_log_callback log = {};
  frontEnd.log =
      frontEnd.environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
}

// A front end may close the core without unloading the game first.
RETRO_API void retro_deinit() { core::endGame(); }

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof *info);
  info->library_name = "Quorbellinax";
  info->library_version = QUORBELLINAX_VERSION;
  info->valid_extensions = "";
  info->need_fullpath = false;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  std::memset(info, 0, sizeof *info);
  const Size size = gameSize();
  info->geometry = {size.width, size.height, tvSize.width, tvSize.height, 4.0f / 3.0f};
  info->timing.fps = framesPerSecond;
  info->timing.sample_rate = sampleRate;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

// The game ends as when the player quits, settings saved, and starts again at
// its title menu with them; the TV option is read again, as at every start.
RETRO_API void retro_reset() {
  const bool wasOnTv = core::host.tvOutput;
  core::endGame();
  if (!startTheGame()) return;
  if (core::host.tvOutput != wasOnTv) {
    retro_system_av_info info;
    retro_get_system_av_info(&info);
    frontEnd.environment(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO, &info);
  }
}

RETRO_API void retro_run() {
  core::queuePadChanges(readPad());
  core::advanceClock(frontEnd.nextFrameUsec);
  frontEnd.nextFrameUsec = frameUsec;
  const bool wasRunning = core::gameRunning();
  core::runGameFrame();
  showFrame();
  frontEnd.playSamples(silence, samplesPerFrame);
  // The player quit: the front end is asked to close the core.
  if (wasRunning && !core::gameRunning() && !frontEnd.shutdownAsked) {
    frontEnd.shutdownAsked = true;
    frontEnd.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}

// The game's state lives on its screens' stacks: there are no save states.
RETRO_API size_t retro_serialize_size() { return 0; }
RETRO_API bool retro_serialize(void*, size_t) { return false; }
RETRO_API bool retro_unserialize(const void*, size_t) { return false; }
RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info*) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_RGB565;
  if (!frontEnd.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    logLine(RETRO_LOG_ERROR, "Quorbellinax needs a front end that shows RGB565 pictures");
    return false;
  }
  describeInput();
  retro_frame_time_callback frameTime = {noteFrameTime, frameUsec};
  frontEnd.environment(RETRO_ENVIRONMENT_SET_FRAME_TIME_CALLBACK, &frameTime);
  frontEnd.environment(RETRO_ENVIRONMENT_GET_CAN_DUPE, &frontEnd.canRepeatFrame);
  frontEnd.nextFrameUsec = frameUsec;
  return startTheGame();
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game() { core::endGame(); }

RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

// The settings save on the cards handhelds keep their games on (FAT32 and
// exFAT images, mounted over FUSE) and beside bind mounts: whatever stops a
// save there, settings.dat holds the old save or the new one, whole, as on
// the system's own disk. Mounting needs root; where this machine does not
// allow it, the tests say so and skip.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/display.h"
#include "app/settings.h"
#include "support/save_races.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace saveRaces;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// A file made anew, not cut down: fusefat loses its way in a file that was
// emptied and rewritten when another is later renamed over it.
void writeFile(const std::string& path, const std::string& contents) {
  unlink(path.c_str());
  std::ofstream(path, std::ios::binary) << contents;
}

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::string> settingsAlone = {"settings.dat"};

bool runQuietly(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The command's standard output, without its last newline; "" when it failed.
std::string outputOf(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return "";
  std::string output;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe)) output += chunk;
  if (pclose(pipe) != 0) return "";
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

bool onAnotherDevice(const std::string& path, const std::string& parent) {
  struct stat inner, outer;
  return stat(path.c_str(), &inner) == 0 && stat(parent.c_str(), &outer) == 0 &&
         inner.st_dev != outer.st_dev;
}

// ---------------------------------------------------------------------------
// Killing a save at each of its steps.

enum class KilledSave { finished, killed, untraceable };

// The child's status when it may not be traced, as under qemu's user mode.
constexpr int untraceableStatus = 3;

// Runs one save in a child that stops at the entry and the exit of each of
// its system calls, and kills it at stop number `stop`, unless it ends first.
KilledSave saveKilledAtStop(int stop) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(untraceableStatus);
    raise(SIGSTOP);
    saveSettings();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) return KilledSave::untraceable;
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  int signalToPass = 0;
  for (int seen = 0;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(signalToPass));
    waitpid(child, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return KilledSave::finished;
    const bool atSystemCall = WSTOPSIG(status) == (SIGTRAP | 0x80);
    signalToPass = atSystemCall ? 0 : WSTOPSIG(status);
    if (atSystemCall && ++seen == stop) break;
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return KilledSave::killed;
}

const char untraceable[] = "this system cannot trace a save's system calls";

// The save is killed before and after each of its steps in turn, each time
// over the old file alone. Returns what was wrong, or "" when every kill left
// the old save or the new one, and the save that ran to its end left nothing
// but settings.dat (a killed one may leave its pending file, which the next
// save clears).
std::string killAtEachStep(const std::string& folder) {
  const std::string settings = folder + "/settings.dat";
  const std::string pending = settings + ".tmp";
  for (int stop = 1; stop <= 10000; ++stop) {
    writeFile(settings, savedText(1));
    unlink(pending.c_str());
    prepareSave(2);
    const KilledSave save = saveKilledAtStop(stop);
    if (save == KilledSave::untraceable) return untraceable;
    const std::string now = readFile(settings);
    if (now != savedText(1) && now != savedText(2))
      return "killed at stop " + std::to_string(stop) + ", settings.dat holds \"" + now + "\"";
    if (save == KilledSave::killed) continue;
    if (now != savedText(2)) return "the save that ran to its end kept nothing";
    return entriesOf(folder) == settingsAlone ? "" : "the save left a file behind";
  }
  return "the save never ended";
}

#define EXPECT_WHOLE_AT_EACH_STEP(folder)                  \
  do {                                                     \
    const std::string wrong = killAtEachStep(folder);      \
    if (wrong == untraceable) GTEST_SKIP() << untraceable; \
    EXPECT_EQ(wrong, "");                                  \
  } while (false)

// ---------------------------------------------------------------------------
// Two games ending together.

// settings.dat as a game starting now would read it. The saves hold the
// folder's lock while they work, and fusefat replaces a file in two steps
// (the old one goes, then the new one takes its name), which a reader could
// fall between.
std::string readBetweenSaves(const std::string& folder) {
  const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  flock(lock, LOCK_EX);
  const std::string contents = readFile(folder + "/settings.dat");
  close(lock);
  return contents;
}

// ---------------------------------------------------------------------------
// The cards.

struct CardFormat {
  const char* name;
  const char* makeTool;   // run with the image's path after it
  const char* mountTool;  // run with the card's and the mount point's paths after it
  const char* packages;   // what scripts/setup.sh installs for it
  int sizeMb;
  bool onLoopDevice;  // mounted from a block device, as a real card is
};
void PrintTo(const CardFormat& format, std::ostream* out) { *out << format.name; }

// FAT32 needs 65,525 clusters at least: 33 MB of the smallest ones. exfat-fuse,
// started by root, mounts block devices only.
const CardFormat cardFormats[] = {
    {"Fat32", "mkfs.fat -F 32 -S 512 -s 1", "fusefat -o rw+", "fusefat, dosfstools", 34, false},
    {"ExFat", "mkfs.exfat", "mount.exfat-fuse", "exfat-fuse, exfatprogs", 8, true},
};

// A fresh image of the format, mounted as the working directory while the
// object lives. Where it cannot be mounted, skipReason() says why.
class MountedCard {
 public:
  explicit MountedCard(const CardFormat& format)
      : image_(outside_.path() + "/card.img"), mountPoint_(outside_.path() + "/card") {
    if (geteuid() != 0) {
      skipReason_ = "mounting a card image needs root";
      return;
    }
    fs::create_directory(mountPoint_);
    if (!runQuietly("truncate -s " + std::to_string(format.sizeMb) + "M " + image_) ||
        !runQuietly(std::string(format.makeTool) + " " + image_)) {
      skipReason_ =
          std::string("cannot make the image; scripts/setup.sh installs ") + format.packages;
      return;
    }
    if (format.onLoopDevice) loopDevice_ = outputOf("losetup --find --show " + image_);
    if (format.onLoopDevice && loopDevice_.empty()) {
      skipReason_ = "this machine has no loop device for the image";
      return;
    }
    mountTool_ = format.mountTool;
    if (!mount(""))
      skipReason_ = "this machine does not allow the FUSE mount `" + mountCommand("") + "`";
  }
  ~MountedCard() {
    unmount();
    if (!loopDevice_.empty()) runQuietly("losetup -d " + loopDevice_);
  }
  MountedCard(const MountedCard&) = delete;
  MountedCard& operator=(const MountedCard&) = delete;

  const std::string& skipReason() const { return skipReason_; }
  const std::string& path() const { return mountPoint_; }
  std::string settings() const { return mountPoint_ + "/settings.dat"; }
  // As a card with its write-protect switch on is.
  bool remountReadOnly() {
    unmount();
    return mount(" -o ro");
  }

 private:
  std::string mountCommand(const std::string& options) const {
    const std::string card = loopDevice_.empty() ? image_ : loopDevice_;
    return mountTool_ + options + " " + card + " " + mountPoint_;
  }
  bool mount(const std::string& options) {
    mounted_ = runQuietly(mountCommand(options)) && onAnotherDevice(mountPoint_, outside_.path());
    if (mounted_) fs::current_path(mountPoint_);
    return mounted_;
  }
  void unmount() {
    fs::current_path(outside_.path());
    if (mounted_) umount2(mountPoint_.c_str(), 0);
    mounted_ = false;
  }

  TempDir outside_;
  std::string image_;
  std::string mountPoint_;
  std::string loopDevice_;
  std::string mountTool_;
  bool mounted_ = false;
  std::string skipReason_;
};

class CardSave : public testing::TestWithParam<CardFormat> {};

#define MOUNT_CARD_OR_SKIP(card) \
  MountedCard card(GetParam());  \
  if (!card.skipReason().empty()) GTEST_SKIP() << card.skipReason()

TEST_P(CardSave, FirstSaveAndRewriteLeaveOneFile) {
  MOUNT_CARD_OR_SKIP(card);
  prepareSave(1);
  saveSettings();
  EXPECT_EQ(readFile(card.settings()), savedText(1));
  writeFile(card.settings(), savedText(1) + "an older, longer file\n");
  prepareSave(2);
  saveSettings();
  EXPECT_EQ(readFile(card.settings()), savedText(2));
  EXPECT_EQ(entriesOf(card.path()), settingsAlone);
}

// A card with its write-protect switch on is mounted read-only: the save
// leaves it as it was.
TEST_P(CardSave, WriteProtectedCardKeepsTheOldFile) {
  MOUNT_CARD_OR_SKIP(card);
  writeFile(card.settings(), savedText(1));
  ASSERT_TRUE(card.remountReadOnly());
  prepareSave(2);
  saveSettings();
  EXPECT_EQ(readFile(card.settings()), savedText(1));
  EXPECT_EQ(entriesOf(card.path()), settingsAlone);
}

TEST_P(CardSave, FullCardKeepsTheOldFile) {
  MOUNT_CARD_OR_SKIP(card);
  writeFile(card.settings(), savedText(1));
  {
    std::FILE* filler = std::fopen((card.path() + "/filler").c_str(), "w");
    ASSERT_NE(filler, nullptr);
    const std::vector<char> block(64 * 1024, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    // The last bytes that fit, one at a time, so that not a byte is left.
    while (std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  prepareSave(2);
  saveSettings();
  EXPECT_EQ(readFile(card.settings()), savedText(1));
  EXPECT_EQ(entriesOf(card.path()), (std::vector<std::string>{"filler", "settings.dat"}));
}

TEST_P(CardSave, KilledAtEachStepLeavesTheOldSaveOrTheNew) {
  MOUNT_CARD_OR_SKIP(card);
  EXPECT_WHOLE_AT_EACH_STEP(card.path());
}

TEST_P(CardSave, TwoGamesEndingTogetherLeaveOneWholeSave) {
  MOUNT_CARD_OR_SKIP(card);
  writeFile(card.settings(), savedText(1));
  EXPECT_EQ(twoGamesAtOnce(60, 20270102, [&] { return readBetweenSaves(card.path()); }), "");
}

INSTANTIATE_TEST_SUITE_P(Settings, CardSave, testing::ValuesIn(cardFormats),
                         [](const testing::TestParamInfo<CardFormat>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Bind mounts: a file or a folder mounted into the game's folder, as
// launchers and containers do.

// `source` mounted over `target` (as `mount --bind` does) while the object
// lives; skipReason() says why not, where it cannot be.
class BindMount {
 public:
  BindMount(const std::string& source, const std::string& target) : target_(target) {
    if (geteuid() != 0)
      skipReason_ = "a bind mount needs root";
    else if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
      skipReason_ = "this machine does not allow bind mounts: " + std::string(strerror(errno));
  }
  ~BindMount() {
    if (skipReason_.empty()) umount2(target_.c_str(), MNT_DETACH);
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  const std::string& skipReason() const { return skipReason_; }

 private:
  std::string target_;
  std::string skipReason_;
};

TEST(SettingsBindMount, MountedSettingsFileIsRewrittenInPlace) {
  TempDir store;
  writeFile(store.path() + "/settings.dat", savedText(1));
  TempDir game;
  writeFile(game.path() + "/settings.dat", "");
  BindMount bind(store.path() + "/settings.dat", game.path() + "/settings.dat");
  if (!bind.skipReason().empty()) GTEST_SKIP() << bind.skipReason();

  prepareSave(2);
  saveSettings();
  EXPECT_EQ(readFile(store.path() + "/settings.dat"), savedText(2));
  EXPECT_EQ(entriesOf(game.path()), settingsAlone);
  EXPECT_EQ(entriesOf(store.path()), settingsAlone);
}

TEST(SettingsBindMount, ReadOnlyMountedFileIsLeftAlone) {
  TempDir store;
  writeFile(store.path() + "/settings.dat", savedText(1));
  TempDir game;
  writeFile(game.path() + "/settings.dat", "");
  const std::string target = game.path() + "/settings.dat";
  BindMount bind(store.path() + "/settings.dat", target);
  if (!bind.skipReason().empty()) GTEST_SKIP() << bind.skipReason();
  ASSERT_EQ(mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
      << strerror(errno);

  prepareSave(2);
  saveSettings();
  EXPECT_EQ(readFile(store.path() + "/settings.dat"), savedText(1));
  EXPECT_EQ(entriesOf(game.path()), settingsAlone);
}

// A folder mounted as the game's folder is its own file system: the save there
// still replaces the file in one step, and a kill at any step leaves a whole one.
TEST(SettingsBindMount, MountedFolderIsSavedInOneStep) {
  TempDir store;
  TempDir outside;
  const std::string game = outside.path() + "/game";
  fs::create_directory(game);
  BindMount bind(store.path(), game);
  if (!bind.skipReason().empty()) GTEST_SKIP() << bind.skipReason();
  fs::current_path(game);

  prepareSave(1);
  saveSettings();
  EXPECT_EQ(readFile(store.path() + "/settings.dat"), savedText(1));
  EXPECT_WHOLE_AT_EACH_STEP(game);
  EXPECT_EQ(entriesOf(store.path()), settingsAlone);
  fs::current_path(outside.path());
}

}  // namespace

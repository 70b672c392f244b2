// The settings file: what a run reads from "./settings.dat", where the picture
// and the mixer end up, what the file holds afterwards, where a save lands
// beside links, locked folders and other files, and that a save that fails or
// is cut short never loses the file the player already had.
#include "app/settings.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/display.h"
#include "platform/scripted/scripted.h"
#include "support/save_races.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const char firstRunFile[] = "Volume=128\nStartScreenX=20\nStartScreenY=24\n";

// Each run of the game starts from the built-in settings.
void startFromDefaults(bool withAudio) {
  volume = 128;
  savedTvX = 20;
  savedTvY = 24;
  audioOpen = withAudio ? 1 : 0;
}

std::string settingsText(int volumeValue, int x, int y) {
  return "Volume=" + std::to_string(volumeValue) + "\nStartScreenX=" + std::to_string(x) +
         "\nStartScreenY=" + std::to_string(y) + "\n";
}

std::vector<std::string> folderEntries(const TempDir& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// ---------------------------------------------------------------------------
// Reading a file, then writing it back at exit.

struct LoadCase {
  const char* name;
  bool onTv;
  std::optional<std::string> file;  // no file at all when empty
  int viewX, viewY;                 // where the picture is placed on the display
  std::string written;              // the file after the save at exit
};
// Cases print as their names in test listings.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// A number beyond the int range saturates to the int's limit, the same on every
// target, and the next entry is read where its digits end.
const std::string manyNines(10000, '9');

const LoadCase loadCases[] = {
    {"NoFileOnLcdPlacesPictureAtOrigin", false, std::nullopt, 0, 0, firstRunFile},
    {"NoFileOnTvCentresPicture", true, std::nullopt, 20, 24, firstRunFile},
    {"TvFileOnTvPlacesPictureAtItsOffsets", true, "Volume=100\nStartScreenX=30\nStartScreenY=10\n",
     30, 10, "Volume=100\nStartScreenX=30\nStartScreenY=10\n"},
    {"TvFileOnLcdKeepsItsOffsets", false, "Volume=100\nStartScreenX=30\nStartScreenY=10\n", 0, 0,
     "Volume=100\nStartScreenX=30\nStartScreenY=10\n"},
    {"VolumeOnlyOnTvLeavesPictureAtOrigin", true, "Volume=90\n", 0, 0,
     "Volume=90\nStartScreenX=0\nStartScreenY=0\n"},
    {"VolumeOnlyOnLcdKeepsDefaultOffsets", false, "Volume=90\n", 0, 0,
     "Volume=90\nStartScreenX=20\nStartScreenY=24\n"},
    {"OffsetsBeforeVolumeAreStillRead", true, "StartScreenX=6\nStartScreenY=8\nVolume=50\n", 6, 8,
     "Volume=128\nStartScreenX=6\nStartScreenY=8\n"},
    {"BlankLinesAndSpacesBetweenEntriesAreSkipped", true,
     "Volume=  70\n\n  \n\t\nStartScreenX= 4\n \n\nStartScreenY=\n12\n", 4, 12,
     "Volume=70\nStartScreenX=4\nStartScreenY=12\n"},
    {"CarriageReturnsAreSkipped", true, "Volume=70\r\nStartScreenX=4\r\nStartScreenY=12\r\n", 4, 12,
     "Volume=70\nStartScreenX=4\nStartScreenY=12\n"},
    {"LeadingBlankLineOnTvReadsNothing", true, "\nVolume=70\nStartScreenX=4\nStartScreenY=12\n", 0,
     0, "Volume=128\nStartScreenX=0\nStartScreenY=0\n"},
    {"LeadingSpaceOnLcdReadsNothing", false, " Volume=70\nStartScreenX=4\nStartScreenY=12\n", 0, 0,
     firstRunFile},
    {"NegativeVolumeIsWrittenBackAsRead", false, "Volume=-40\nStartScreenX=20\nStartScreenY=24\n",
     0, 0, "Volume=-40\nStartScreenX=20\nStartScreenY=24\n"},
    {"NegativeOffsetsAreKept", true, "Volume=128\nStartScreenX=-30\nStartScreenY=-4\n", -30, -4,
     "Volume=128\nStartScreenX=-30\nStartScreenY=-4\n"},
    {"EmptyFileOnTvLeavesPictureAtOrigin", true, "", 0, 0,
     "Volume=128\nStartScreenX=0\nStartScreenY=0\n"},
    {"EmptyFileOnLcdKeepsDefaults", false, "", 0, 0, firstRunFile},
    {"IntLimitsAreKept", true, "Volume=2147483647\nStartScreenX=-2147483648\nStartScreenY=40\n",
     -2147483647 - 1, 40, "Volume=2147483647\nStartScreenX=-2147483648\nStartScreenY=40\n"},
    {"JustBeyondTheIntRangeSaturates", true,
     "Volume=2147483648\nStartScreenX=-2147483649\nStartScreenY=40\n", -2147483647 - 1, 40,
     "Volume=2147483647\nStartScreenX=-2147483648\nStartScreenY=40\n"},
    {"HugeNumbersSaturateBothWays", true,
     "Volume=99999999999\nStartScreenX=99999999999999999999999\n"
     "StartScreenY=-99999999999999999999999\n",
     2147483647, -2147483647 - 1,
     "Volume=2147483647\nStartScreenX=2147483647\nStartScreenY=-2147483648\n"},
    {"TenThousandDigitsThenTheOffsets", true,
     "Volume=" + manyNines + "\nStartScreenX=3\nStartScreenY=5\n", 3, 5,
     "Volume=2147483647\nStartScreenX=3\nStartScreenY=5\n"},
    {"TenThousandNegativeDigitsThenTheOffsetsOnLcd", false,
     "Volume=-" + manyNines + "\nStartScreenX=" + manyNines + "\nStartScreenY=-7\n", 0, 0,
     "Volume=-2147483648\nStartScreenX=2147483647\nStartScreenY=-7\n"},
    {"HugeNumberEndsAtItsLastDigit", true,
     "Volume=" + manyNines + "StartScreenX=3\nStartScreenY=5\n", 3, 5,
     "Volume=2147483647\nStartScreenX=3\nStartScreenY=5\n"},
    {"SignsAreRead", true, "Volume=+70\nStartScreenX=-0\nStartScreenY=+3", 0, 3,
     "Volume=70\nStartScreenX=0\nStartScreenY=3\n"},
    {"SignWithoutDigitsStopsTheEntries", true, "Volume=-\nStartScreenX=3\nStartScreenY=5\n", 0, 0,
     "Volume=128\nStartScreenX=0\nStartScreenY=0\n"},
    {"JunkAfterTheVolumeStopsTheOffsets", true, "Volume=12abc\nStartScreenX=3\nStartScreenY=5\n", 0,
     0, "Volume=12\nStartScreenX=0\nStartScreenY=0\n"},
    {"BinaryBytesOnTvReadNothing", true, "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe"s, 0, 0,
     "Volume=128\nStartScreenX=0\nStartScreenY=0\n"},
    {"BinaryBytesOnLcdReadNothing", false, "\0Volume=7\n\xff"s, 0, 0, firstRunFile},
    {"BinaryBytesAfterTheVolume", false, "Volume=77\n\0\xffStartScreenX=3\n"s, 0, 0,
     "Volume=77\nStartScreenX=20\nStartScreenY=24\n"},
};

class LoadThenSave : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadThenSave, PlacesPictureAndWritesFileBack) {
  const LoadCase& c = GetParam();
  TempDir folder;
  if (c.file) folder.write("settings.dat", *c.file);
  VideoSession video(c.onTv, false);
  startFromDefaults(false);

  loadSettings();
  EXPECT_EQ(viewX, c.viewX);
  EXPECT_EQ(viewY, c.viewY);

  saveSettings();
  EXPECT_EQ(folder.read("settings.dat"), c.written);
}

INSTANTIATE_TEST_SUITE_P(Settings, LoadThenSave, testing::ValuesIn(loadCases), caseName<LoadCase>);

// ---------------------------------------------------------------------------
// The mixer's volumes after reading the file.

// The mixer on the dummy audio driver, open for the life of the object.
class MixerSession {
 public:
  MixerSession() : opened_(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 64) >= 0) {}
  ~MixerSession() { Mix_CloseAudio(); }
  MixerSession(const MixerSession&) = delete;
  MixerSession& operator=(const MixerSession&) = delete;
  bool opened() const { return opened_; }

 private:
  bool opened_;
};

// A volume the game never sets, so that a volume left alone shows.
constexpr int untouchedVolume = 7;

struct MixerCase {
  const char* name;
  bool audioOpen;
  std::optional<std::string> file;
  int mixerVolume;  // of channels 0 and 1 and of the music afterwards
};
void PrintTo(const MixerCase& c, std::ostream* out) { *out << c.name; }

const MixerCase mixerCases[] = {
    {"NoFileSetsFullVolume", true, std::nullopt, 128},
    {"VolumeFromFile", true, "Volume=64\nStartScreenX=20\nStartScreenY=24\n", 64},
    {"VolumeAboveRangeIsLimitedByMixer", true, "Volume=500\n", 128},
    {"NegativeVolumeLeavesMixerAlone", true, "Volume=-40\n", untouchedVolume},
    {"UnreadVolumeSetsFullVolume", true, "StartScreenX=4\nVolume=64\n", 128},
    {"AudioClosedNoFileLeavesMixerAlone", false, std::nullopt, untouchedVolume},
    {"AudioClosedWithFileLeavesMixerAlone", false, "Volume=64\n", untouchedVolume},
};

class MixerAfterLoad : public testing::TestWithParam<MixerCase> {};

TEST_P(MixerAfterLoad, HasTheVolumeOfTheFile) {
  const MixerCase& c = GetParam();
  TempDir folder;
  if (c.file) folder.write("settings.dat", *c.file);
  VideoSession video(false, false);
  MixerSession mixer;
  ASSERT_TRUE(mixer.opened()) << Mix_GetError();
  Mix_Volume(-1, untouchedVolume);
  Mix_VolumeMusic(untouchedVolume);
  startFromDefaults(c.audioOpen);

  loadSettings();
  EXPECT_EQ(Mix_Volume(0, -1), c.mixerVolume);
  EXPECT_EQ(Mix_Volume(1, -1), c.mixerVolume);
  EXPECT_EQ(Mix_VolumeMusic(-1), c.mixerVolume);
}

INSTANTIATE_TEST_SUITE_P(Settings, MixerAfterLoad, testing::ValuesIn(mixerCases),
                         caseName<MixerCase>);

// ---------------------------------------------------------------------------
// What a save writes.

struct SaveCase {
  const char* name;
  bool onTv;
  int volume, viewX, viewY, savedTvX, savedTvY;
  const char* written;
};
void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

const SaveCase saveCases[] = {
    {"LcdWritesTheKeptTvOffsets", false, 100, 0, 0, 30, 10,
     "Volume=100\nStartScreenX=30\nStartScreenY=10\n"},
    {"TvWritesThePicturePlace", true, 100, 36, 2, 20, 24,
     "Volume=100\nStartScreenX=36\nStartScreenY=2\n"},
    {"ExtremeNumbers", true, -2147483647 - 1, -1, 2147483647, 20, 24,
     "Volume=-2147483648\nStartScreenX=-1\nStartScreenY=2147483647\n"},
};

class SaveContents : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveContents, ReplacesALongerOldFileExactlyAndLeavesNothingElse) {
  const SaveCase& c = GetParam();
  TempDir folder;
  folder.write("settings.dat",
               "Volume=128\nStartScreenX=20\nStartScreenY=24\nan older, longer file\n");
  VideoSession video(c.onTv, false);
  volume = c.volume;
  viewX = c.viewX;
  viewY = c.viewY;
  savedTvX = c.savedTvX;
  savedTvY = c.savedTvY;

  saveSettings();
  EXPECT_EQ(folder.read("settings.dat"), c.written);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"settings.dat"});
}

INSTANTIATE_TEST_SUITE_P(Settings, SaveContents, testing::ValuesIn(saveCases), caseName<SaveCase>);

// ---------------------------------------------------------------------------
// Saves that fail. Each runs in a child process, which may give up root's
// rights first: root may write anywhere, so a folder or file without write
// permission stops only an ordinary user.

constexpr uid_t nobody = 65534;

bool dropRoot() {
  if (geteuid() != 0) return true;
  return setgid(nobody) == 0 && setuid(nobody) == 0;
}

// Runs `body` in a child process; its exit status, or -1 when it did not exit.
int inChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char oldFile[] = "Volume=90\nStartScreenX=30\nStartScreenY=10\n";

struct FailedSave {
  const char* name;
  // Makes the save fail: on the folder, before the child starts...
  std::function<void(const TempDir&)> blockFolder;
  // ...and in the child, before it saves; false when it could not.
  std::function<bool()> blockChild;
};
void PrintTo(const FailedSave& c, std::ostream* out) { *out << c.name; }

const FailedSave failedSaves[] = {
    {"NoRoomForTheWholeFile", [](const TempDir&) {},
     [] {
       // Room for 20 bytes only: the new contents are cut off half-way.
       signal(SIGXFSZ, SIG_IGN);
       rlimit limit{20, 20};
       return setrlimit(RLIMIT_FSIZE, &limit) == 0;
     }},
    {"SettingsFileIsReadOnly",
     [](const TempDir& folder) {
       chmod(folder.path().c_str(), 0777);
       chmod((folder.path() + "/settings.dat").c_str(), 0444);
     },
     dropRoot},
};

class FailedSaveKeepsOldFile : public testing::TestWithParam<FailedSave> {};

TEST_P(FailedSaveKeepsOldFile, WholeAndAlone) {
  const FailedSave& c = GetParam();
  TempDir folder;
  folder.write("settings.dat", oldFile);
  c.blockFolder(folder);
  const std::vector<std::string> before = folderEntries(folder);
  tvOutput = 0;
  volume = 128;
  savedTvX = 20;
  savedTvY = 24;

  const int status = inChild([&] {
    if (!c.blockChild()) return 2;
    saveSettings();
    return 0;
  });
  EXPECT_EQ(status, 0) << "the child could not set up the failure, or the save crashed";
  EXPECT_EQ(folder.read("settings.dat"), oldFile);
  EXPECT_EQ(folderEntries(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Settings, FailedSaveKeepsOldFile, testing::ValuesIn(failedSaves),
                         caseName<FailedSave>);

// ---------------------------------------------------------------------------
// Saves beside links, folders, leftovers and other names, in locked folders
// and over files with their own mode or owner: the save lands where the
// plain rewrite of the file landed, and leaves everything else as it was.

const char savedFile[] = "Volume=64\nStartScreenX=20\nStartScreenY=24\n";

void putFile(const TempDir& folder, const std::string& name, const std::string& contents,
             mode_t mode) {
  folder.write(name, contents);
  chmod((folder.path() + "/" + name).c_str(), mode);
}

void putFolder(const TempDir& folder, const std::string& name, mode_t mode) {
  fs::create_directory(folder.path() + "/" + name);
  chmod((folder.path() + "/" + name).c_str(), mode);
}

void putLink(const TempDir& folder, const std::string& name, const std::string& to) {
  fs::create_symlink(to, folder.path() + "/" + name);
}

void lockFolder(const TempDir& folder) { chmod(folder.path().c_str(), 0555); }

std::string describeContents(const std::string& contents) {
  if (contents == oldFile) return "old";
  if (contents == savedFile) return "new";
  return "\"" + contents + "\"";
}

// One line per entry, in name order, subfolders included: a link as
// "name -> where" (the folder's own path written $FOLDER), a folder as
// "name/", a file as its name, its mode, "nobody's" when it belongs to the
// user nobody, and its contents ("old" or "new" for the two saves).
void describeInto(const TempDir& folder, const std::string& under,
                  std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path() + "/" + under))
    names.push_back(under + entry.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder.path() + "/" + name;
    struct stat info;
    lstat(path.c_str(), &info);
    if (S_ISLNK(info.st_mode)) {
      std::string to = fs::read_symlink(path).string();
      if (to.rfind(folder.path(), 0) == 0) to.replace(0, folder.path().size(), "$FOLDER");
      lines.push_back(name + " -> " + to);
    } else if (S_ISDIR(info.st_mode)) {
      lines.push_back(name + "/");
      describeInto(folder, name + "/", lines);
    } else {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
      const std::string owner = info.st_uid == nobody ? " nobody's" : "";
      lines.push_back(name + " " + mode + owner + " " + describeContents(folder.read(name)));
    }
  }
}

std::vector<std::string> describeFolder(const TempDir& folder) {
  std::vector<std::string> lines;
  describeInto(folder, "", lines);
  return lines;
}

// Locked subfolders would keep their files from being removed by an ordinary user.
void unlockFolders(const TempDir& folder) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path()))
    if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0755);
}

// Root writes files without write permission and may give them to another
// user; an ordinary user is stopped by permissions.
enum class SavedBy { anyone, ordinaryUser, root };

struct PlacedSave {
  const char* name;
  SavedBy savedBy;
  std::function<void(const TempDir&)> setUp;
  std::vector<std::string> after;  // the folder afterwards, as describeFolder gives it
};
void PrintTo(const PlacedSave& c, std::ostream* out) { *out << c.name; }

// As long as a name in a folder may be, short of the pending file's suffix.
const std::string longName(253, 'n');

// clang-format off
const PlacedSave placedSaves[] = {
    {"FirstSaveGetsTheUsualMode", SavedBy::anyone,
     [](const TempDir&) {},
     {"settings.dat 0644 new"}},
    {"PrivateFileKeepsItsMode", SavedBy::anyone,
     [](const TempDir& f) { putFile(f, "settings.dat", oldFile, 0600); },
     {"settings.dat 0600 new"}},
    {"ReadOnlyFileIsRewrittenByRootAndStaysReadOnly", SavedBy::root,
     [](const TempDir& f) { putFile(f, "settings.dat", oldFile, 0444); },
     {"settings.dat 0444 new"}},
    {"RootKeepsTheOwnerAndGroup", SavedBy::root,
     [](const TempDir& f) {
       putFile(f, "settings.dat", oldFile, 0640);
       chown((f.path() + "/settings.dat").c_str(), nobody, nobody);
     },
     {"settings.dat 0640 nobody's new"}},
    {"AnotherUsersOpenFileStaysTheirs", SavedBy::ordinaryUser,
     [](const TempDir& f) { putFile(f, "settings.dat", oldFile, 0666); },
     {"settings.dat 0666 new"}},
    {"AnotherUsersOpenFileInAStickyFolderIsRewritten", SavedBy::ordinaryUser,
     [](const TempDir& f) {
       putFile(f, "settings.dat", oldFile, 0666);
       chmod(f.path().c_str(), 01777);
     },
     {"settings.dat 0666 new"}},
    {"LockedFolderWithAnOpenFileIsRewrittenInPlace", SavedBy::ordinaryUser,
     [](const TempDir& f) {
       putFile(f, "settings.dat", oldFile, 0666);
       lockFolder(f);
     },
     {"settings.dat 0666 new"}},
    {"LockedFolderWithoutAFileStaysEmpty", SavedBy::ordinaryUser,
     lockFolder,
     {}},
    {"LinkIsWrittenThroughAndStaysALink", SavedBy::anyone,
     [](const TempDir& f) {
       putFolder(f, "store", 0755);
       putFile(f, "store/settings.dat", oldFile, 0640);
       putLink(f, "settings.dat", "store/settings.dat");
     },
     {"settings.dat -> store/settings.dat", "store/", "store/settings.dat 0640 new"}},
    {"AbsoluteLinkIsWrittenThrough", SavedBy::anyone,
     [](const TempDir& f) {
       putFolder(f, "store", 0755);
       putFile(f, "store/settings.dat", oldFile, 0644);
       putLink(f, "settings.dat", f.path() + "/store/settings.dat");
     },
     {"settings.dat -> $FOLDER/store/settings.dat", "store/", "store/settings.dat 0644 new"}},
    {"ChainOfLinksIsReadFromEachLinksFolder", SavedBy::anyone,
     [](const TempDir& f) {
       putFolder(f, "store", 0755);
       putFile(f, "store/real.dat", oldFile, 0644);
       putLink(f, "store/link.dat", "real.dat");
       putLink(f, "settings.dat", "store/link.dat");
     },
     {"settings.dat -> store/link.dat", "store/", "store/link.dat -> real.dat",
      "store/real.dat 0644 new"}},
    {"DanglingLinkGetsItsTarget", SavedBy::anyone,
     [](const TempDir& f) {
       putFolder(f, "store", 0755);
       putLink(f, "settings.dat", "store/settings.dat");
     },
     {"settings.dat -> store/settings.dat", "store/", "store/settings.dat 0644 new"}},
    {"LinkIntoALockedFolderIsWrittenThrough", SavedBy::ordinaryUser,
     [](const TempDir& f) {
       putFolder(f, "store", 0755);
       putFile(f, "store/settings.dat", oldFile, 0666);
       chmod((f.path() + "/store").c_str(), 0555);
       putLink(f, "settings.dat", "store/settings.dat");
     },
     {"settings.dat -> store/settings.dat", "store/", "store/settings.dat 0666 new"}},
    {"PendingNameTakenByAFolder", SavedBy::anyone,
     [](const TempDir& f) {
       putFile(f, "settings.dat", oldFile, 0644);
       putFolder(f, "settings.dat.tmp", 0755);
     },
     {"settings.dat 0644 new", "settings.dat.tmp/"}},
    {"PendingNameTakenByALinkIsNotFollowed", SavedBy::anyone,
     [](const TempDir& f) {
       putFile(f, "settings.dat", oldFile, 0644);
       putFile(f, "victim.txt", "the player's own file\n", 0644);
       putLink(f, "settings.dat.tmp", "victim.txt");
     },
     {"settings.dat 0644 new", "settings.dat.tmp -> victim.txt",
      "victim.txt 0644 \"the player's own file\n\""}},
    {"PendingNameTakenByADanglingLinkCreatesNothingThere", SavedBy::anyone,
     [](const TempDir& f) {
       putFile(f, "settings.dat", oldFile, 0644);
       putLink(f, "settings.dat.tmp", "victim.txt");
     },
     {"settings.dat 0644 new", "settings.dat.tmp -> victim.txt"}},
    {"LeftoverOfACutShortSaveIsReplaced", SavedBy::anyone,
     [](const TempDir& f) {
       putFile(f, "settings.dat", oldFile, 0644);
       putFile(f, "settings.dat.tmp", "Volume=1\nStart", 0600);
     },
     {"settings.dat 0644 new"}},
    // The link's target has a name so long that the pending name beside it
    // would be longer than a name may be: the plain rewrite still fits.
    {"LinkToALongNameIsWrittenThrough", SavedBy::anyone,
     [](const TempDir& f) {
       putFile(f, longName, oldFile, 0644);
       putLink(f, "settings.dat", longName);
     },
     {longName + " 0644 new", "settings.dat -> " + longName}},
    {"FileWithASecondNameIsRewrittenUnderBoth", SavedBy::anyone,
     [](const TempDir& f) {
       putFile(f, "settings.dat", oldFile, 0644);
       fs::create_hard_link(f.path() + "/settings.dat", f.path() + "/backup.dat");
     },
     {"backup.dat 0644 new", "settings.dat 0644 new"}},
};
// clang-format on

class PlacedSaveLands : public testing::TestWithParam<PlacedSave> {};

TEST_P(PlacedSaveLands, WhereThePlainRewriteLanded) {
  const PlacedSave& c = GetParam();
  if (c.savedBy == SavedBy::root && geteuid() != 0)
    GTEST_SKIP() << "only root may write a read-only file or keep another user's ownership";
  TempDir folder;
  // Open to the ordinary user the save may run as.
  chmod(folder.path().c_str(), 0777);
  c.setUp(folder);
  tvOutput = 0;
  volume = 64;
  savedTvX = 20;
  savedTvY = 24;

  const int status = inChild([&] {
    umask(022);
    if (c.savedBy == SavedBy::ordinaryUser && !dropRoot()) return 2;
    saveSettings();
    return 0;
  });
  ASSERT_EQ(status, 0) << "2: could not drop root; other: the save crashed";
  EXPECT_EQ(describeFolder(folder), c.after);
  unlockFolders(folder);
}

INSTANTIATE_TEST_SUITE_P(Settings, PlacedSaveLands, testing::ValuesIn(placedSaves),
                         caseName<PlacedSave>);

TEST(SettingsSave, SettingsPathHeldByAFolderStaysAFolder) {
  TempDir folder;
  fs::create_directory(folder.path() + "/settings.dat");
  tvOutput = 0;
  volume = 128;
  saveSettings();
  EXPECT_TRUE(fs::is_directory(folder.path() + "/settings.dat"));
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"settings.dat"});
}

// A save killed at any moment leaves "./settings.dat" holding one complete
// save, the one before or the one being made: never empty, never cut short.
TEST(SettingsSave, KilledWhileSavingLeavesACompleteFile) {
  constexpr int maxKills = 200;
  auto saved = [](int n) { return settingsText(n, 3 * n, -n); };
  TempDir folder;
  tvOutput = 0;
  volume = 0;
  savedTvX = 0;
  savedTvY = 0;
  // The kills fall within the first few saves of each child, however slow a
  // save is here, so that some of them land while a save is being made.
  const int killWindowUs = std::max(30000, 4 * saveRaces::microsecondsPerSave());
  folder.write("settings.dat", saved(0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5) +
                        std::chrono::microseconds(20 * killWindowUs);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> killAfterUs(0, killWindowUs);

  int kills = 0, changes = 0;
  std::string last = saved(0);
  for (int round = 1; round <= maxKills && std::chrono::steady_clock::now() < deadline; ++round) {
    pid_t child = fork();
    if (child == 0) {
      for (int n = round * 1000000;; ++n) {
        volume = n;
        savedTvX = 3 * n;
        savedTvY = -n;
        saveSettings();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ++kills;

    const std::string now = folder.read("settings.dat");
    const bool complete = now.rfind("Volume=", 0) == 0 && now == saved(std::atoi(now.c_str() + 7));
    ASSERT_TRUE(complete) << "after kill " << kills << " the file holds \"" << now << "\"";
    if (now != last) ++changes;
    last = now;
  }
  // The kills must have landed while saves were being made, or nothing was tested.
  EXPECT_GT(changes, 0) << "in " << kills << " kills";
}

// Two games that end together (a desktop session closing sends both SIGTERM)
// save into the same folder at once, and one of them may be killed half-way:
// "./settings.dat" still holds one complete save of one of them, never an
// empty file or another save's unfinished one.
TEST(SettingsSave, TwoSavesAtOnceLeaveOneCompleteFile) {
  TempDir folder;
  folder.write("settings.dat", saveRaces::savedText(0));
  EXPECT_EQ(saveRaces::twoGamesAtOnce(150, 20261215, [&] { return folder.read("settings.dat"); }),
            "");
}

// ---------------------------------------------------------------------------
// The whole game: start-up reads the file, the menu may move the picture, and
// the normal exit writes the file.

struct Road {
  const char* name;
  bool onTv;
  std::optional<std::string> file;
  std::vector<scripted::PadEvent> menuEvents;  // in the second frame
  int pictureX, pictureY;                      // in the first frame
  int mixerVolume;                             // of channel 0 and the music
  std::string written;
};
void PrintTo(const Road& c, std::ostream* out) { *out << c.name; }

const std::vector<scripted::PadEvent> noEvents;
const std::vector<scripted::PadEvent> moveRightAndDown = {
    scripted::press(buttonL),    scripted::press(buttonRight),  scripted::release(buttonRight),
    scripted::press(buttonDown), scripted::release(buttonDown), scripted::release(buttonL)};

const Road roads[] = {
    {"FirstRunOnLcd", false, std::nullopt, noEvents, 0, 0, 128, firstRunFile},
    {"FirstRunOnTvMovedPicture", true, std::nullopt, moveRightAndDown, 20, 24, 128,
     "Volume=128\nStartScreenX=22\nStartScreenY=26\n"},
    {"TvFileOnLcdCannotMoveAndKeepsOffsets", false, "Volume=64\nStartScreenX=30\nStartScreenY=10\n",
     moveRightAndDown, 0, 0, 64, "Volume=64\nStartScreenX=30\nStartScreenY=10\n"},
    {"TvFileOnTv", true, "Volume=64\nStartScreenX=30\nStartScreenY=10\n", noEvents, 30, 10, 64,
     "Volume=64\nStartScreenX=30\nStartScreenY=10\n"},
};

struct PictureSeen {
  int x = -1000, y = -1000;
};

// Where the game picture sits on the display: the lit part of the display
// against the lit part of the picture.
PictureSeen pictureOrigin() {
  const Box onDisplay = litBox(screen);
  const Box inPicture = litBox(gameBuffer);
  return {onDisplay.x - inPicture.x, onDisplay.y - inPicture.y};
}

class WholeRun : public testing::TestWithParam<Road> {
 protected:
  void TearDown() override { scripted::reset(); }
};

TEST_P(WholeRun, ShowsPictureAndWritesFile) {
  const Road& c = GetParam();
  TempDir folder;
  folder.addFont();
  if (c.file) folder.write("settings.dat", *c.file);
  scripted::reset();
  scripted::setTvOutput(c.onTv);
  scripted::addFrame(0);
  scripted::addFrame(10, c.menuEvents);
  PictureSeen first;
  int channelVolume = -1, musicVolume = -1;
  scripted::setFrameObserver([&](int frame) {
    if (frame != 1) return;
    first = pictureOrigin();
    channelVolume = Mix_Volume(0, -1);
    musicVolume = Mix_VolumeMusic(-1);
  });

  EXPECT_EQ(runGame(), 0);
  EXPECT_EQ(first.x, c.pictureX);
  EXPECT_EQ(first.y, c.pictureY);
  EXPECT_EQ(channelVolume, c.mixerVolume);
  EXPECT_EQ(musicVolume, c.mixerVolume);
  EXPECT_EQ(folder.read("settings.dat"), c.written);
}

INSTANTIATE_TEST_SUITE_P(Settings, WholeRun, testing::ValuesIn(roads), caseName<Road>);

// ---------------------------------------------------------------------------
// The built program.

const std::vector<std::string> dummyDrivers = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
const char fontsLoaded[] = "Succesfully Loaded fonts\n";
const char normalStart[] =
    "SDL Succesfully initialized\n"
    "Succesfully Set 320x240x16\n"
    "Succesfully Created Buffer\n"
    "Audio Succesfully initialised!\n"
    "Succesfully initialized TTF\n"
    "Succesfully Loaded fonts\n";

TEST(SettingsProgram, FirstRunWritesTheFileAtExit) {
  TempDir folder;
  folder.addFont();
  ProgramRun run = runProgram(folder.path(), dummyDrivers, fontsLoaded, SIGTERM);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(folder.read("settings.dat"), firstRunFile);
}

// Whether the save is made or not, the game prints only its start-up lines.
struct QuietSave {
  const char* name;
  std::function<void(const TempDir&)> setUp;
  bool lockedForAnOrdinaryUser;
  std::optional<std::string> written;  // the settings file afterwards, when it is a file
  std::vector<std::string> entries;    // and what the folder holds
};
void PrintTo(const QuietSave& c, std::ostream* out) { *out << c.name; }

// Longer than the save, so that a save shows.
const std::string olderFile = std::string(oldFile) + "an older, longer file\n";

const QuietSave quietSaves[] = {
    {"PendingNameTakenByAFolderStillSaves",
     [](const TempDir& f) {
       f.write("settings.dat", olderFile);
       fs::create_directory(f.path() + "/settings.dat.tmp");
     },
     false,
     oldFile,
     {"font.ttf", "settings.dat", "settings.dat.tmp"}},
    {"SettingsPathHeldByAFolderSavesNothing",
     [](const TempDir& f) { fs::create_directory(f.path() + "/settings.dat"); },
     false,
     std::nullopt,
     {"font.ttf", "settings.dat"}},
    {"LockedFolderWithoutAFileSavesNothing", lockFolder, true, std::nullopt, {"font.ttf"}},
    {"LockedFolderWithAnOpenFileIsRewritten",
     [](const TempDir& f) {
       putFile(f, "settings.dat", olderFile, 0666);
       lockFolder(f);
     },
     true,
     oldFile,
     {"font.ttf", "settings.dat"}},
};

class ProgramSave : public testing::TestWithParam<QuietSave> {};

TEST_P(ProgramSave, PrintsNothingButTheStartUp) {
  const QuietSave& c = GetParam();
  // The game runs from a copy that the ordinary user may start wherever the
  // build folder is, even below a folder only root may enter.
  TempDir programFolder;
  chmod(programFolder.path().c_str(), 0755);
  const std::string program = programFolder.path() + "/quorbellinax";
  fs::copy_file(programPath, program);
  TempDir folder;
  folder.addFont();
  chmod(folder.path().c_str(), 0777);
  c.setUp(folder);
  const int status = inChild([&] {
    if (c.lockedForAnOrdinaryUser && !dropRoot()) return 2;
    ProgramRun run = runProgram(folder.path(), dummyDrivers, fontsLoaded, SIGTERM, program);
    if (run.out != normalStart) return 3;
    if (!run.err.empty()) return 4;
    return run.exitStatus == -1 ? 5 : run.exitStatus;
  });
  EXPECT_EQ(status, 0) << "2: could not drop root, 3: printed other lines than the start-up, 4: "
                          "wrote to standard error, 5: did not exit, other: its exit status";
  const bool isFile = fs::is_regular_file(folder.path() + "/settings.dat");
  EXPECT_EQ(isFile ? std::optional(folder.read("settings.dat")) : std::nullopt, c.written);
  EXPECT_EQ(folderEntries(folder), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Settings, ProgramSave, testing::ValuesIn(quietSaves), caseName<QuietSave>);

}  // namespace

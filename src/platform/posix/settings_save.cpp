// Saving "./settings.dat" on POSIX systems; the reader is in settings_file.cpp.
#include "app/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "app/settings_file.h"

namespace {

// The new contents are written beside the old file, under its name with this
// added, and then replace it in one step, so that a crash or a power cut during
// the save leaves the old file or the new one, never an empty or half-written one.
const char pendingSuffix[] = ".tmp";
// As many links as the system itself follows before it gives up.
const int maxLinkHops = 40;

// The three lines, pushed on to storage.
bool writeEntries(std::FILE* file) {
  return writeSettingsEntries(file) && fsync(fileno(file)) == 0;
}

bool writeAndClose(std::FILE* file) {
  const bool written = writeEntries(file);
  return std::fclose(file) == 0 && written;
}

// A settings file that exists but may not be written, such as one the player
// has made read-only, stays as it is: replacing it would need only the right
// to write to the folder.
bool settingsFileLocked() { return access(settingsPath().c_str(), W_OK) != 0 && errno != ENOENT; }

// Where a write to the settings file lands: the file itself or, when it is a
// link, the end of its chain of links, which need not exist yet. Empty when
// the chain does not end.
std::string landingPath() {
  std::string path = settingsPath();
  for (int hop = 0; hop < maxLinkHops; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof target)) return "";
    // A relative link is read from the folder that holds it.
    const std::string folder = target[0] == '/' ? "" : path.substr(0, path.rfind('/') + 1);
    path = folder + std::string(target, length);
  }
  return "";
}

// The save's descriptors are closed on exec, so that no program started from
// the game's process inherits a half-written file. The flag is set after the
// file is open, as the GP2X's kernel and C library have no O_CLOEXEC;
// nothing in the game starts a program in between.
int openClosedOnExec(const char* path, int flags, mode_t mode) {
  const int fd = open(path, flags, mode);
  if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

// Only a plain file with no other name is replaced. Anything else, such as a
// device, or a file that other names share and would go on showing the old
// contents, is written in place as it always was.
bool replaceable(const struct stat& old) { return S_ISREG(old.st_mode) && old.st_nlink == 1; }

// The pending file, made so that it never follows a link or reuses anything
// already there but a plain file left by a save that was cut short.
int createPending(const std::string& pending) {
  struct stat leftover;
  if (lstat(pending.c_str(), &leftover) == 0 && S_ISREG(leftover.st_mode)) unlink(pending.c_str());
  return openClosedOnExec(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
}

// What a file system that keeps no owners or modes (FAT and exFAT, the
// handhelds' cards) answers when asked to change them.
bool unsupportedHere(int error) {
  return error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EPERM;
}

// Only root may give a file to another user or to a group it is not in, so an
// ordinary user's EPERM means the old file is another user's; root's means
// the file system has no owners to keep.
bool takeOwner(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  return errno == EPERM ? geteuid() == 0 : unsupportedHere(errno);
}

// The pending file is ours, so a refusal to change its mode is the file
// system's: there every file has the mode the card was mounted with.
bool takeMode(int fd, const struct stat& old) {
  return fchmod(fd, old.st_mode & 07777) == 0 || unsupportedHere(errno);
}

// The owner goes first, as changing it may clear the set-ID bits of the mode.
bool takeOwnerAndMode(int fd, const struct stat& old) {
  return takeOwner(fd, old) && takeMode(fd, old);
}

// The reasons a pending file cannot be made that leave the plain rewrite a
// chance: the folder may not be written, the name is taken by something that
// is not ours to remove, or the file's own name is already as long as a name
// may be. A full disk is not among them: there the rewrite would empty the old
// file.
bool pendingNameUnusable(int error) {
  return error == EACCES || error == EPERM || error == EEXIST || error == ENAMETOOLONG;
}

void discardPending(int fd, const std::string& pending) {
  close(fd);
  unlink(pending.c_str());
}

// The plain rewrite: no crash safety, but it needs only the right to write the
// file itself, and it writes through links and into shared files.
bool rewriteInPlace() {
  std::FILE* file = std::fopen(settingsPath().c_str(), "w");
  return file && writeAndClose(file);
}

// The refusals of rename that the plain rewrite gets past: a file bind-mounted
// over the settings file (EBUSY), a target on another mount (EXDEV), or a file
// system or folder that lets files be written but not replaced.
bool renameRefused(int error) {
  return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

bool writePendingAndReplace(int fd, const std::string& pending, const std::string& target) {
  std::FILE* file = fdopen(fd, "w");
  if (!file) {
    discardPending(fd, pending);
    return false;
  }
  const bool written = writeAndClose(file);
  if (written && std::rename(pending.c_str(), target.c_str()) == 0) return true;
  const int error = errno;
  unlink(pending.c_str());
  // After a failed write (a full disk) the rewrite would empty the old file:
  // only a refusal of rename itself tries it.
  return written && renameRefused(error) && rewriteInPlace();
}

bool replaceOrRewrite(const std::string& target) {
  struct stat old;
  const bool hasOld = stat(target.c_str(), &old) == 0;
  if (hasOld && !replaceable(old)) return rewriteInPlace();
  const std::string pending = target + pendingSuffix;
  const int fd = createPending(pending);
  if (fd < 0) return pendingNameUnusable(errno) && rewriteInPlace();
  // Another user's file is rewritten in place, so that it stays theirs (and a
  // sticky folder, which lets only the owner replace a file, does not stop
  // the save).
  if (hasOld && !takeOwnerAndMode(fd, old)) {
    discardPending(fd, pending);
    return rewriteInPlace();
  }
  return writePendingAndReplace(fd, pending, target);
}

// Two games that end together (a desktop session closing sends both SIGTERM)
// share the pending name: without a lock, one save would remove the other's
// unfinished file and the other would then put an empty one in place. The
// lock on the folder lets one save finish before the next begins, and goes
// with its holder when a save is killed. -1 when the folder cannot be locked
// (it may not be read): the save then goes ahead as it did before.
int lockFolderOf(const std::string& path) {
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const int fd = openClosedOnExec(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void saveSettings() {
  if (settingsFileLocked()) return;
  const std::string target = landingPath();
  const int folderLock = lockFolderOf(target.empty() ? settingsPath() : target);
  const bool saved = target.empty() ? rewriteInPlace() : replaceOrRewrite(target);
  if (folderLock >= 0) close(folderLock);
  if (saved) sync();
}

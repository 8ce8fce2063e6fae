// The output's file-system calls on a POSIX system: the only place besides
// the signal record where the output calls the system.
#include "output/file_ops.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileInfo::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileInfo::Kind::kRegular;
  if (S_ISDIR(mode)) return FileInfo::Kind::kDirectory;
  if (S_ISLNK(mode)) return FileInfo::Kind::kSymlink;
  return FileInfo::Kind::kOther;
}

void Fill(const struct stat& st, FileInfo* info) {
  info->kind = KindOf(st.st_mode);
  info->device = static_cast<std::uint64_t>(st.st_dev);
  info->inode = static_cast<std::uint64_t>(st.st_ino);
  info->permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
  info->owner = static_cast<std::uint64_t>(st.st_uid);
  info->size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// `fd` when it is open on a regular file; otherwise it is closed, and -1.
int OnlyRegular(int fd) {
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

int FileOps::OpenDirectory(const std::string& path) { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

int FileOps::OpenSubdirectory(int dir, const char* name) {
  return openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int FileOps::MakeDirectory(int dir, const char* name) {
  // 0700 whatever the umask is: a umask that takes the owner's read
  // permission would leave a directory the run cannot open.
  const mode_t mask = umask(077);
  const int made = mkdirat(dir, name, 0700);
  const int error = errno;
  umask(mask);
  errno = error;
  return made;
}

int FileOps::RemoveDirectory(int dir, const char* name) { return unlinkat(dir, name, AT_REMOVEDIR); }

int FileOps::CreateFile(int dir, const char* name) {
  return openat(dir, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int FileOps::OpenLockFile(int dir, const char* name) {
  // Read and write where we may (locks over NFS want a descriptor open for
  // writing), else for reading: the lock file may be another user's.
  int fd = openat(dir, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EACCES) fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return OnlyRegular(fd);
}

int FileOps::OpenFile(int dir, const char* name) {
  return OnlyRegular(openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

int FileOps::Close(int fd) { return close(fd); }

ssize_t FileOps::Write(int fd, const void* data, std::size_t length) { return write(fd, data, length); }

ssize_t FileOps::ReadAt(int fd, void* to, std::size_t length, std::uint64_t offset) {
  return pread(fd, to, length, static_cast<off_t>(offset));
}

int FileOps::Sync(int fd) { return fsync(fd); }

void FileOps::StartWriteBack([[maybe_unused]] int fd, [[maybe_unused]] std::uint64_t offset,
                             [[maybe_unused]] std::uint64_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Wall time against no early write-out: 0.96 (define, state) to 0.98 (mix, warn), kiln_bench at 32000 units on ext4.
  sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#endif
}

int FileOps::Rename(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  // A plain rename is renameat(2), an exchange renameat2(2): tracing tools
  // (and tests that inject faults with them) can then tell the two apart.
  if (flags & kExchange) return renameat2(from_dir, from, to_dir, to, RENAME_EXCHANGE);
  return renameat(from_dir, from, to_dir, to);
}

int FileOps::Unlink(int dir, const char* name) { return unlinkat(dir, name, 0); }

bool FileOps::Info(int dir, const char* name, FileInfo* info) {
  struct stat st;
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  Fill(st, info);
  return true;
}

bool FileOps::MayCreateIn(int dir) { return faccessat(dir, ".", W_OK | X_OK, AT_EACCESS) == 0; }

bool FileOps::Info(int fd, FileInfo* info) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  Fill(st, info);
  return true;
}

bool FileOps::List(int dir, std::vector<std::string>* names) {
  int list_fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return false;
  DIR* list = fdopendir(list_fd);
  if (!list) {
    close(list_fd);
    return false;
  }
  while (const dirent* entry = readdir(list))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names->push_back(entry->d_name);
  closedir(list);
  return true;
}

int FileOps::Lock(int fd, bool exclusive, bool wait) {
  const int how = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
  int done;
  while ((done = flock(fd, how)) != 0 && errno == EINTR) {
  }
  return done;
}

std::uint64_t FileOps::ProcessOwner() { return static_cast<std::uint64_t>(geteuid()); }

void FileOps::RandomBytes(unsigned char* to, std::size_t count) {
  if (getrandom(to, count, GRND_NONBLOCK) == static_cast<ssize_t>(count)) return;
  // No entropy yet (early boot): the clock and the process id still make
  // names that the callers' retries get past should one be taken.
  const unsigned long long seed = static_cast<unsigned long long>(std::time(nullptr)) * 2654435761u ^
                                  static_cast<unsigned long long>(getpid()) ^ static_cast<unsigned long long>(clock());
  for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<unsigned char>(seed >> ((i * 7) % 57));
}

FileOps& SystemFileOps() {
  static FileOps ops;  // no state: the system's calls
  return ops;
}

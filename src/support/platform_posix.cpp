// The platform interface on Linux and other POSIX systems.
#include "support/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

PathKind KindOfError(int error) {
  return error == ENOENT || error == ENOTDIR ? PathKind::kMissing : PathKind::kUnknown;
}

PathKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::kRegular;
  return S_ISDIR(mode) ? PathKind::kDirectory : PathKind::kOther;
}

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

// File names tell letter case apart here, so kExact is what the system does.
PathKind KindOfPath(const std::string& path, FileIdentity* identity, NameMatch) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return KindOfError(errno);
  if (identity) *identity = IdentityOf(st);
  return KindOfMode(st.st_mode);
}

std::string WhyNotLookedAt(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? std::string() : std::strerror(errno);
}

bool DirectoryReadable(const std::string& dir, std::string* problem) {
  if (access(dir.c_str(), R_OK | X_OK) == 0) return true;
  *problem = std::strerror(errno);
  return false;
}

OpenedFile OpenRegularFile(const std::string& path, NameMatch) {
  OpenedFile opened;
  // Looked at before opening, as opening a device can have effects of its
  // own; looked at again on the open descriptor, which is what is read.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    opened.kind = KindOfError(errno);
    return opened;
  }
  opened.kind = KindOfMode(st.st_mode);
  if (opened.kind != PathKind::kRegular) return opened;
  // O_NONBLOCK: should a FIFO have taken the file's place meanwhile, the
  // open returns at once instead of waiting for a writer. It stays on: the
  // few regular files whose reads wait for data (/proc/kmsg) then fail at
  // once, and on every other file it changes nothing.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.kind = KindOfError(errno);
    return opened;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    opened.kind = PathKind::kOther;
    return opened;
  }
  opened.handle = fd;
  opened.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  opened.identity = IdentityOf(st);
  return opened;
}

long long ReadFileAt(FileHandle file, std::uint64_t offset, char* to, std::size_t length) {
  for (;;) {
    const ssize_t n = pread(static_cast<int>(file), to, length, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) close(static_cast<int>(file));
}

bool ListDirectory(const std::string& dir, std::vector<std::string>* names) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (const dirent* entry = readdir(d))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names->push_back(entry->d_name);
  closedir(d);
  return true;
}

// A descriptor that someone else made non-blocking (a slow pipe or
// terminal) is waited on until it takes more: that is slow, not failed.
bool WriteAll(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready = {fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n <= 0) return false;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return arguments;
}

// Every block comes from the heap, however large, instead of a mapping of
// its own. The indexes and lists of a large mod grow by doubling, and every
// definition file is read into a block of its size: a block of its own
// mapping is zeroed and faulted in page by page by the kernel, and unmapped
// when freed, so the same memory is paid for again at every step and for
// every file; from the heap a freed block serves the next ones. (Should the
// heap be unable to grow, the C library maps memory for it all the same.)
void TuneAllocator() { mallopt(M_MMAP_MAX, 0); }

namespace {

// Set once, before the handlers are installed.
void (*g_on_end)() = nullptr;

// The process ends by the signal, as it would have without the handler.
void OnEndingSignal(int sig) {
  g_on_end();
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered when the handler returns
}

}  // namespace

void InstallEndHandlers(void (*on_end)()) {
  // A reader of standard output that goes away and a file size limit become
  // write errors (EPIPE, EFBIG), which end the run like any failed write.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  g_on_end = on_end;
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigfillset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous;
    // A signal ignored by whoever started kiln (nohup, a background job)
    // stays ignored.
    if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

}  // namespace platform

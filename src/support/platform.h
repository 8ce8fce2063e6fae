// What differs between the systems kiln runs on: looking at and reading
// input files, listing a directory, writing to the console, the program's
// arguments, the events that end it and its memory settings. One
// implementation per system (platform_posix.cpp, platform_windows.cpp),
// chosen by the build; everything else is the same code on both.
//
// Paths are UTF-8 strings as the user gave them; on Windows both `\` and
// `/` separate, drive letters and UNC paths work, and so do paths longer
// than the old 260-character limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The archetype of kiln's printf-like functions for the compiler's format
// checks: their text is formatted by the C library's vsnprintf, which on
// MinGW is its C99 one (%zu, %lld), not the system's.
#ifdef __MINGW_PRINTF_FORMAT
#define KILN_PRINTF_ARCHETYPE __MINGW_PRINTF_FORMAT
#else
#define KILN_PRINTF_ARCHETYPE printf
#endif

// Which file a path led to: its device and inode (on Windows the volume's
// serial number and the file's index on it).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

namespace platform {

// What a path leads to, symlinks followed.
enum class PathKind {
  kMissing,    // no such entry (or a path component is missing)
  kDirectory,
  kRegular,
  kOther,      // a FIFO, device or socket; on Windows also a device name such as NUL
  kUnknown,    // it cannot be looked at (permissions, I/O)
};

// How the last component of a path must match the entry's name. kExact:
// byte for byte, as on a file system that tells letter case apart; where
// the system ignores letter case (Windows), an entry that matches only by
// ignoring it is missing, so that the letter-case rule finds it by its own
// name. kSystem: as the system opens names.
enum class NameMatch { kSystem, kExact };

// What `path` leads to; `identity`, when given, receives the identity of a
// regular file or directory. Nothing is opened for reading: a device is
// named, never opened.
[[nodiscard]] PathKind KindOfPath(const std::string& path, FileIdentity* identity = nullptr,
                                  NameMatch match = NameMatch::kSystem);

// An open file: a file descriptor, or a Windows handle.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// The regular file `path`, opened for reading.
struct OpenedFile {
  PathKind kind = PathKind::kMissing;  // kRegular when `handle` is open
  FileHandle handle = kNoFile;
  std::uint64_t size = 0;
  FileIdentity identity;
};

// Opens `path` for reading when it leads to a regular file. Never blocks and
// never opens anything else: a FIFO, device or socket, also behind a symlink
// or one that takes the file's place meanwhile, gives kOther; a file whose
// reads would wait for data fails when read.
[[nodiscard]] OpenedFile OpenRegularFile(const std::string& path, NameMatch match = NameMatch::kSystem);
// Reads up to `length` bytes at `offset` with one read of the system: the
// count, 0 at the end of the file, -1 when reading fails.
[[nodiscard]] long long ReadFileAt(FileHandle file, std::uint64_t offset, char* to, std::size_t length);
void CloseFile(FileHandle file);

// Why `path` cannot be looked at (KindOfPath gave kUnknown), in the
// system's words ("Permission denied", "Too many levels of symbolic links").
[[nodiscard]] std::string WhyNotLookedAt(const std::string& path);
// Whether the entries of the directory `dir` can be listed and opened; when
// not, `problem` says why in the system's words.
[[nodiscard]] bool DirectoryReadable(const std::string& dir, std::string* problem);

// The names of the entries of the directory `dir`, without "." and "..";
// false when it cannot be read.
[[nodiscard]] bool ListDirectory(const std::string& dir, std::vector<std::string>* names);

// Writes all of `text` to the standard stream or file open on descriptor
// `fd` as it is: no line end is translated (no CR is added on Windows).
// False when a write fails.
[[nodiscard]] bool WriteAll(int fd, const char* text, std::size_t length);
// Whether descriptor `fd` is a terminal (on Windows a console window).
[[nodiscard]] bool IsTerminal(int fd);

// The program's arguments as UTF-8, from `argv` (on Windows from the wide
// command line instead, which holds every character a name can have).
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, char** argv);
// Settings of the allocator for a whole run (not for in-process tests).
void TuneAllocator();
// Makes `on_end` run when the user or the system ends the program (SIGINT,
// SIGTERM, SIGHUP; on Windows Ctrl-C, Ctrl-Break and closing the console
// window), after which the process ends as that event ends it. `on_end` must
// be async-signal-safe. An event ignored by whoever started kiln stays
// ignored. Also makes a reader of standard output that goes away and a file
// size limit write errors rather than ends of the process.
void InstallEndHandlers(void (*on_end)());

}  // namespace platform

// Opening and reading input files (definition files, WAD files, response
// files) so that nothing but a regular file is ever read and opening never
// blocks: a FIFO, a device or a socket, also behind a symlink, is refused
// without being read, and a file larger than the caller's limit is refused
// before memory is taken for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "support/platform.h"

enum class InputStatus {
  kOk,
  kMissing,     // no such file (or a path component is missing)
  kNotRegular,  // a directory, FIFO, device or socket
  kTooLarge,    // larger than the limit, now or while it was read
  kUnreadable,  // exists, but opening or reading failed (permissions, I/O)
};

// An open regular file, closed when the object goes away.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path` for reading. Symlinks are followed; what they lead to must
  // be a regular file. With NameMatch::kExact its name must be written as
  // the directory writes it.
  InputStatus Open(const std::string& path, platform::NameMatch match = platform::NameMatch::kSystem);
  bool is_open() const { return file_ != platform::kNoFile; }
  // The size the file had when it was opened.
  std::uint64_t size() const { return size_; }
  FileIdentity identity() const { return identity_; }
  // Reads exactly `length` bytes at `offset`; false when the file is shorter
  // by now or reading fails.
  [[nodiscard]] bool ReadAt(std::uint64_t offset, char* to, std::size_t length) const;
  // Reads up to `length` bytes at `offset`: the count read, short only at
  // the end of the file, or -1 when reading fails.
  [[nodiscard]] long long ReadSome(std::uint64_t offset, char* to, std::size_t length) const;

 private:
  platform::FileHandle file_ = platform::kNoFile;
  std::uint64_t size_ = 0;
  FileIdentity identity_;
};

// A whole file's bytes, followed by a zero byte that `length` does not count.
struct InputText {
  std::unique_ptr<char[]> data;
  std::size_t length = 0;
};

// Reads all of the regular file `path`, which may hold at most `limit`
// bytes (also should it grow while being read). The block is not cleared
// first: every byte of it is read. `identity`, when given, receives which
// file was read. `match` as for InputFile::Open.
InputStatus ReadInputFile(const std::string& path, std::size_t limit, InputText* text,
                          FileIdentity* identity = nullptr,
                          platform::NameMatch match = platform::NameMatch::kSystem);

// The entry of the directory `dir` whose name equals `name` ignoring letter
// case (THINGS.DDF for things.ddf); the first in byte order of the names
// when there are several. With `regular_files_only`, only entries that are
// (or lead by symlinks to) regular files count. Empty when there is none or
// `dir` cannot be read.
std::string FindNameIgnoringCase(const std::string& dir, const std::string& name, bool regular_files_only = false);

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

enum class InputStatus {
  kOk,
  kMissing,     // no such file (or a path component is missing)
  kNotRegular,  // a directory, FIFO, device or socket
  kTooLarge,    // larger than the limit, now or while it was read
  kUnreadable,  // exists, but opening or reading failed (permissions, I/O)
};

// Which file a path led to: its device and inode.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An open regular file, closed when the object goes away.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path` for reading. Symlinks are followed; what they lead to must
  // be a regular file.
  InputStatus Open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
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
  int fd_ = -1;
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
// file was read.
InputStatus ReadInputFile(const std::string& path, std::size_t limit, InputText* text,
                          FileIdentity* identity = nullptr);

// The entry of the directory `dir` whose name equals `name` ignoring letter
// case (THINGS.DDF for things.ddf); the first in byte order of the names
// when there are several. With `regular_files_only`, only entries that are
// (or lead by symlinks to) regular files count. Empty when there is none or
// `dir` cannot be read.
std::string FindNameIgnoringCase(const std::string& dir, const std::string& name, bool regular_files_only = false);

// Whether the files of the directory `dir` can be listed and opened (read
// and search permission); when not, `problem` says why.
bool DirectoryReadable(const std::string& dir, std::string* problem);

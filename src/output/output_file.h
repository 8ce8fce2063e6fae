// The files a run writes. Each file's text is gathered in a large buffer
// and written to a temporary file whenever the buffer is full; only when all
// files are complete are they put in place, so a failed run leaves the files
// of an earlier run as they were.
//
// The temporary files live in a directory of the run's own (mode 0700) made
// inside each output directory, and every operation on them goes through
// directory descriptors, so no path is ever looked up again that someone
// else could have replaced. The commit is serialised between runs by a lock
// on the output directories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "support/kiln.h"

// The file-system calls whose failure, or a change made by someone else
// right after them, the output must survive. The system's calls by
// default; tests replace them to make a chosen write or rename fail, or to
// put something in place of what a call made.
class FileOps {
 public:
  virtual ~FileOps() = default;
  // write(2).
  virtual ssize_t Write(int fd, const void* data, std::size_t length);
  // renameat2(2): `flags` 0 or RENAME_EXCHANGE.
  virtual int Rename(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
  // mkdirat(2).
  virtual int MakeDirectory(int dir, const char* name, mode_t mode);
};
FileOps& SystemFileOps();

struct OutputFile {
  std::string path;
  std::string temp;  // name of the temporary file in its directory's private one
  std::size_t dir = 0;  // index into OutputSet::dirs
  dev_t dev = 0;        // identity of the temporary file, checked before and
  ino_t ino = 0;        // after it is put in place
  FileOps* ops = nullptr;
  int fd = -1;       // open on `temp` until the commit
  bool failed = false;  // some text could not be written to `temp`
  std::size_t written = 0;  // bytes of `temp` written so far

  // Text not yet written to `temp`. Only the file opened last has a buffer;
  // the others have capacity 0, so every append takes the slow path.
  std::unique_ptr<char[]> buffer;
  std::size_t used = 0;
  std::size_t capacity = 0;
};

// An output directory and the run's private directory inside it. Files of
// directories that are one (same device and inode) share an entry.
struct OutputDir {
  std::string path;
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string private_name;  // ".kiln-" and six letters or digits
  int private_fd = -1;       // locked for the run's life: not stale
};

struct OutputSet {
  OutputSet() = default;
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  // Removes the temporary files of a run that did not commit.
  ~OutputSet();

  std::deque<OutputFile> files;  // a deque: a file stays where it is as others are opened
  std::vector<OutputDir> dirs;
  OutputFile* buffered = nullptr;  // the file that holds the buffer
  FileOps* ops = &SystemFileOps();
  // -check: opening a file only checks that it could be made, text for it
  // is dropped and the commit does nothing; the output directories are
  // never touched.
  bool check_only = false;
};

// Starts the next output file, which takes over the buffer, and returns it
// for the writer to append to. Fatal "Unable to write output file" when its
// temporary file cannot be made.
OutputFile& OutputOpen(Kiln& run, const std::string& path);
// The text written to a file so far (for tests).
std::string OutputText(OutputFile& file);
// Puts every file started so far in place; fatal "Unable to write output
// file" when one cannot be written or put in place, in which case every
// target is as it was before.
void OutputCommitAll(Kiln& run);
// Makes the run's later files use `ops` (tests).
void OutputUseFileOps(Kiln& run, FileOps& ops);
// Turns the run's output into the check-only form of -check.
void OutputCheckOnly(Kiln& run);
[[nodiscard]] bool OutputIsCheckOnly(const Kiln& run);

// The program (not an in-process conversion) keeps a process-wide record of
// its temporary files, so that a handler of SIGINT, SIGTERM or SIGHUP can
// remove them: OutputKeepSignalRecord turns the record on, and
// OutputRemoveForSignal, which is async-signal-safe, removes what it lists.
void OutputKeepSignalRecord();
void OutputRemoveForSignal();

// Appends to the buffer of `file`, writing the buffer out when it is full.
// Text for a file without a temporary file, or one whose writing failed,
// is dropped (the commit reports the file).
void OutputAppendSlow(OutputFile& file, const char* text, std::size_t length);
inline void OutputAppend(OutputFile& file, const char* text, std::size_t length) {
  // Strictly less: a file without a buffer has no room even for no text.
  if (length < file.capacity - file.used) {
    std::memcpy(file.buffer.get() + file.used, text, length);
    file.used += length;
  } else {
    OutputAppendSlow(file, text, length);
  }
}
inline void OutputAppend(OutputFile& file, std::string_view text) { OutputAppend(file, text.data(), text.size()); }

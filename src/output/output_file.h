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
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "support/console.h"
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

  // Text not yet written to `temp`. Only the current file has a buffer; the
  // others have capacity 0, so every append takes the slow path.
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

  std::vector<OutputFile> files;
  std::vector<OutputDir> dirs;
  OutputFile* current = nullptr;
  FileOps* ops = &SystemFileOps();
};

// Starts the next output file; it becomes the current one. Fatal "Unable to
// write output file" when its temporary file cannot be made.
void OutputOpen(Kiln& run, const std::string& path);
// Appends formatted text to the current output file. Formats and arguments
// are those of printf, and the text is exactly what printf would make.
void OutPrintf(Kiln& run, const char* format, ...) KILN_PRINTF(2, 3);
// The text written to a file so far (for tests).
std::string OutputText(OutputFile& file);
// Puts every file started so far in place; fatal "Unable to write output
// file" when one cannot be written or put in place, in which case every
// target is as it was before.
void OutputCommitAll(Kiln& run);
// Makes the run's later files use `ops` (tests).
void OutputUseFileOps(Kiln& run, FileOps& ops);

// The program (not an in-process conversion) keeps a process-wide record of
// its temporary files, so that a handler of SIGINT, SIGTERM or SIGHUP can
// remove them: OutputKeepSignalRecord turns the record on, and
// OutputRemoveForSignal, which is async-signal-safe, removes what it lists.
void OutputKeepSignalRecord();
void OutputRemoveForSignal();

// Copies sizeof(Word) to 2 * sizeof(Word) bytes as a first and a last word,
// which overlap in the middle.
template <class Word>
inline void CopyEnds(char* to, const char* from, std::size_t length) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + length - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + length - sizeof tail, &tail, sizeof tail);
}
struct SixteenBytes {
  char bytes[16];
};

// Copies a piece of up to 32 bytes with moves of fixed size, which compile
// to a few register moves instead of a call of the library's memcpy (most
// pieces of the output are this short).
inline void CopyShort(char* to, const char* from, std::size_t length) {
  if (length > 16) {
    CopyEnds<SixteenBytes>(to, from, length);
  } else if (length >= 8) {
    CopyEnds<uint64_t>(to, from, length);
  } else if (length >= 4) {
    CopyEnds<uint32_t>(to, from, length);
  } else if (length > 0) {
    // 1 to 3 bytes: the first, the middle and the last one.
    const char first = from[0], middle = from[length / 2], last = from[length - 1];
    to[0] = first;
    to[length / 2] = middle;
    to[length - 1] = last;
  }
}
constexpr std::size_t kShortPiece = 32;

// Appends to the buffer of `file`, writing the buffer out when it is full.
// Text for a file without a temporary file, or one whose writing failed,
// is dropped (the commit reports the file).
void OutputAppendSlow(OutputFile& file, const char* text, std::size_t length);
inline void OutputAppend(OutputFile& file, const char* text, std::size_t length) {
  // Strictly less: a file without a buffer has no room even for no text.
  if (length < file.capacity - file.used) {
    char* to = file.buffer.get() + file.used;
    if (length <= kShortPiece)
      CopyShort(to, text, length);
    else
      std::memcpy(to, text, length);
    file.used += length;
  } else {
    OutputAppendSlow(file, text, length);
  }
}
inline void OutputAppend(OutputFile& file, std::string_view text) { OutputAppend(file, text.data(), text.size()); }
// Appends `value` in decimal, as "%d" prints it.
void OutputAppendDecimal(OutputFile& file, int64_t value);
// The file the writers are printing into (after OutputOpen).
inline OutputFile& OutputCurrent(Kiln& run) { return *run.output->current; }
// Appends text as it is to the current output file.
inline void OutWrite(Kiln& run, std::string_view text) { OutputAppend(OutputCurrent(run), text); }

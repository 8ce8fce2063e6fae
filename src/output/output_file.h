// The files a run writes. Each file's text is gathered in a large buffer
// and written to a temporary file whenever the buffer is full; only when all
// files are complete are they put in place (output/commit.h), so a failed
// run leaves the files of an earlier run as they were.
//
// The temporary files live in a directory of the run's own (mode 0700) made
// inside each output directory (output/output_set.h), and every operation
// on them goes through directory descriptors, so no path is ever looked up
// again that someone else could have replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "output/file_ops.h"

struct Console;
struct OutputSet;

struct OutputFile {
  std::string path;
  std::string temp;  // name of the temporary file in its directory's private one
  std::size_t dir = 0;  // index into OutputSet::dirs
  std::uint64_t dev = 0;  // identity of the temporary file, checked before and
  std::uint64_t ino = 0;  // after it is put in place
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

// Starts the next output file of `set`, which takes over the buffer, and
// returns it for the writer to append to. Fatal "Unable to write output
// file" (on `console`) when its temporary file cannot be made.
OutputFile& OutputOpen(OutputSet& set, Console& console, const std::string& path);
// The text written to a file so far (for tests).
std::string OutputText(OutputFile& file);
// Puts every file started so far in place; fatal "Unable to write output
// file" when one cannot be written or put in place, in which case every
// target is as it was before.
void OutputCommitAll(OutputSet& set, Console& console);
// Finishes or rolls back what runs that were killed while they put their
// files in place left in the output directories `progs_dir` and
// `scripts_dir`, so that each holds the whole set of one run again. Under
// -check nothing is changed: a notice says what waits.
void OutputRecover(OutputSet& set, Console& console, const std::string& progs_dir, const std::string& scripts_dir);
// Whether the output directory `dir` holds the commit of a killed run that
// a later run would finish or roll back. Changes nothing.
bool OutputCommitWaits(const std::string& dir);
// Makes the later files of `set` use `ops` (tests).
void OutputUseFileOps(OutputSet& set, FileOps& ops);
// Turns `set` into the check-only form of -check.
void OutputCheckOnly(OutputSet& set);
[[nodiscard]] bool OutputIsCheckOnly(const OutputSet& set);

// Writes the buffered text of `file` to its temporary file.
void OutputFlush(OutputFile& file);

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

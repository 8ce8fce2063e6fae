// The files a run writes. Each file's text is gathered in a large buffer
// and written to a temporary file beside its target whenever the buffer is
// full; only when all files are complete are they renamed into place, so a
// failed run leaves the files of an earlier run as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/kiln.h"

struct OutputFile {
  std::string path;
  std::string temp;  // the temporary file; empty when it could not be made
  int fd = -1;       // open on `temp` until the commit
  bool failed = false;  // some text could not be written to `temp`
  std::size_t written = 0;  // bytes of `temp` written so far

  // Text not yet written to `temp`. Only the file opened last has a buffer;
  // the others have capacity 0, so every append takes the slow path.
  std::unique_ptr<char[]> buffer;
  std::size_t used = 0;
  std::size_t capacity = 0;
};

struct OutputSet {
  OutputSet() = default;
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  // Removes the temporary files of a run that did not commit.
  ~OutputSet();

  std::deque<OutputFile> files;  // a deque: a file stays where it is as others are opened
  OutputFile* buffered = nullptr;  // the file that holds the buffer
};

// Starts the next output file, which takes over the buffer, and returns it
// for the writer to append to.
OutputFile& OutputOpen(Kiln& run, const std::string& path);
// The text written to a file so far (for tests).
std::string OutputText(OutputFile& file);
// Writes every file started so far; fatal "Unable to write output file"
// when one cannot be written, in which case no target file is touched.
void OutputCommitAll(Kiln& run);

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

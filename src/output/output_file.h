// The files a run writes. Each file's text goes straight into a temporary
// file beside its target; only when all of them are complete are they
// renamed into place, so a failed run leaves the files of an earlier run as
// they were.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/console.h"

struct Kiln;

struct OutputFile {
  std::string path;
  std::string temp;              // the temporary file; empty when it could not be made
  std::FILE* stream = nullptr;   // open on `temp` until the commit
  std::unique_ptr<char[]> buffer;  // the stream's buffer
};

struct OutputSet {
  OutputSet() = default;
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  // Removes the temporary files of a run that did not commit.
  ~OutputSet();

  std::vector<OutputFile> files;
  OutputFile* current = nullptr;
};

// Starts the next output file; it becomes the current one.
void OutputOpen(Kiln& run, const std::string& path);
// Appends formatted text to the current output file.
void OutPrintf(Kiln& run, const char* format, ...) KILN_PRINTF(2, 3);
void OutWrite(Kiln& run, const char* text);
// The text written to a file so far (for tests).
std::string OutputText(OutputFile& file);
// Writes every file started so far; fatal "Unable to write output file"
// when one cannot be written, in which case no target file is touched.
void OutputCommitAll(Kiln& run);

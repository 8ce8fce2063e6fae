// The files a run writes. Writers build each file's text in memory; when all
// of them are complete, every file is written to a temporary file beside its
// target and only then renamed into place, so a failed run leaves the files
// of an earlier run as they were.
#pragma once

#include <string>
#include <vector>

#include "support/console.h"

struct Kiln;

struct OutputFile {
  std::string path;
  std::string text;
};

struct OutputSet {
  std::vector<OutputFile> files;
  OutputFile* current = nullptr;
};

// Starts the next output file; it becomes the current one.
void OutputOpen(Kiln& run, const std::string& path);
// Appends formatted text to the current output file.
void OutPrintf(Kiln& run, const char* format, ...) KILN_PRINTF(2, 3);
void OutWrite(Kiln& run, const char* text);
// Writes every file started so far; fatal "Unable to write output file"
// when one cannot be written, in which case no target file is touched.
void OutputCommitAll(Kiln& run);

// The reader's part of a run: the console with its message context, the
// checked memory, and what the reader keeps between files. The layers above
// add theirs (StatesRun, TypesRun, and the driver's Kiln), each deriving
// from the part below, so a function takes the part of its own layer.
#pragma once

#include <memory>
#include <string>

#include "support/memory.h"
#include "support/report.h"

class DefinitionSource;
// The run as the definition types take it (ddf/types/types_run.h): what the
// reader hands to their callbacks and value parsers.
struct TypesRun;

struct ReaderRun : Reporter, Heap {
  // `whole` is the run this part belongs to.
  ReaderRun(ConsoleSink& console_sink, TypesRun& whole);
  ~ReaderRun();
  ReaderRun(const ReaderRun&) = delete;
  ReaderRun& operator=(const ReaderRun&) = delete;

  // This run itself, as the definition types take it.
  TypesRun& types_run;

  std::string ddf_dir;  // the directory, WAD file or package of the pass being read
  std::unique_ptr<DefinitionSource> ddf_source;  // opened for ddf_dir when first read

  // Scanner state that outlives a file: a backslash inside a string escapes
  // the next character, even across files.
  bool escape_pending = false;
};

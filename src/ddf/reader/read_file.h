// Reading one definition file of the current pass and handing it to the
// scanner.
#pragma once

#include "ddf/reader/scanner.h"

struct Kiln;

// The four callbacks through which the reader hands a definition type its
// entries (those of its ReadInfo).
struct EntryCallbacks {
  void (*on_entry_start)(Kiln& run, const char* name);
  void (*on_field)(Kiln& run, const char* command, const char* value, int index, bool last);
  void (*on_entry_end)(Kiln& run);
  void (*on_clear_all)(Kiln& run);
};

// Reads info.file_name from run.ddf_dir. A file that cannot be opened is
// reported and skipped; fatal problems throw FatalError.
void DDF_MainReadFile(Kiln& run, const ReadInfo& info);

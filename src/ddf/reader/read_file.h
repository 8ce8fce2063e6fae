// Reading one definition file of the current pass, from a directory or from
// a WAD file, and handing it to the scanner.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "ddf/reader/scanner.h"

struct Kiln;
class WadFile;

// The four callbacks through which the reader hands a definition type its
// entries (those of its ReadInfo).
struct EntryCallbacks {
  void (*on_entry_start)(Kiln& run, const char* name);
  void (*on_field)(Kiln& run, const char* command, const char* value, int index, bool last);
  void (*on_entry_end)(Kiln& run);
  void (*on_clear_all)(Kiln& run);
};

// Definition files and lumps larger than this are refused: far above any
// real modification, low enough that reading one cannot exhaust memory.
inline constexpr std::size_t kDefinitionFileLimit = std::size_t{1} << 30;

// Where the definition files of a pass come from: a directory (also one
// that does not exist, whose files are all missing) or a WAD file.
class DefinitionSource {
 public:
  // Looks at `path`: a directory or a missing path is read as a directory,
  // a regular file beginning with IWAD or PWAD as a WAD. Anything else, and
  // a damaged WAD, is fatal.
  DefinitionSource(Kiln& run, const std::string& path);
  ~DefinitionSource();
  DefinitionSource(const DefinitionSource&) = delete;
  DefinitionSource& operator=(const DefinitionSource&) = delete;

  const std::string& path() const { return path_; }

  // One definition file's text, followed by a zero byte, and the name that
  // messages give it: the file name as found in the directory, or
  // "WAD:LUMP". Without text, `name` is what the missing-file line names.
  struct File {
    std::unique_ptr<char[]> text;
    std::size_t length = 0;
    std::string name;
  };
  // Reads `file_name` (from a directory, where a name that differs only in
  // letter case also serves) or the lump `lump_name` (from a WAD). Fatal
  // when it is larger than kDefinitionFileLimit or the lump is damaged.
  // `pass_lumps` are the other lumps the pass will read: a WAD's directory
  // is read once for all of them.
  File Read(Kiln& run, const char* file_name, const char* lump_name,
            std::span<const char* const> pass_lumps = {}) const;

 private:
  struct FoundLumps;

  File ReadFromDirectory(Kiln& run, const char* file_name) const;
  File ReadFromWad(Kiln& run, const char* lump_name, std::span<const char* const> pass_lumps) const;

  std::string path_;
  std::unique_ptr<WadFile> wad_;  // none for a directory
  std::unique_ptr<FoundLumps> found_;  // what the WAD's directory gave for the names looked up so far
};

// The source of run.ddf_dir, opened when the run has none for that path yet.
const DefinitionSource& DDF_PassSource(Kiln& run);

// Reads info.file_name (from a WAD: the lump `lump_name`) from run.ddf_dir.
// A file that cannot be opened is reported and skipped; fatal problems throw
// FatalError. `pass_lumps` are the lumps the whole pass reads (a WAD's
// directory is then read once for all of them).
void DDF_MainReadFile(Kiln& run, const ReadInfo& info, const char* lump_name,
                      std::span<const char* const> pass_lumps = {});

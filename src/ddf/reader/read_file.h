// Reading one definition file of the current pass, from a directory, a WAD
// file or a ZIP package, and handing it to the scanner.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "ddf/reader/scanner.h"

struct ReaderRun;
struct TypesRun;
class WadFile;
class ZipFile;

// The four callbacks through which the reader hands a definition type its
// entries (those of its ReadInfo).
struct EntryCallbacks {
  void (*on_entry_start)(TypesRun& run, const char* name);
  void (*on_field)(TypesRun& run, const char* command, const char* value, int index, bool last);
  void (*on_entry_end)(TypesRun& run);
  void (*on_clear_all)(TypesRun& run);
};

// Definition files and lumps larger than this are refused: far above any
// real modification, low enough that reading one cannot exhaust memory.
inline constexpr std::size_t kDefinitionFileLimit = std::size_t{1} << 30;

// Where the definition files of a pass come from: a directory (also one
// that does not exist, whose files are all missing), a WAD file or a ZIP
// package.
class DefinitionSource {
 public:
  // Looks at `path`: a directory or a missing path is read as a directory,
  // a regular file beginning with IWAD or PWAD as a WAD, one beginning with
  // PK\3\4 or PK\5\6 as a package. Anything else, and a damaged WAD or
  // package, is fatal.
  DefinitionSource(ReaderRun& run, const std::string& path);
  ~DefinitionSource();
  DefinitionSource(const DefinitionSource&) = delete;
  DefinitionSource& operator=(const DefinitionSource&) = delete;

  const std::string& path() const { return path_; }
  bool is_wad() const { return wad_ != nullptr; }

  // How the path looked when the source was made: there (a directory or a
  // WAD), missing, or there but not readable (no permission, a loop of
  // symbolic links), with the reason in problem().
  enum class Presence { kPresent, kMissing, kUnreadable };
  Presence presence() const { return presence_; }
  const std::string& problem() const { return problem_; }
  // How many definition files have been read from the source so far.
  int files_read() const { return files_read_; }

  // One definition file's text, followed by a zero byte, and the name that
  // messages give it: the file name as found in the directory, "WAD:LUMP",
  // or "PACKAGE:PATH" with the path as stored. Without text, `name` is what
  // the missing-file line names. `path` is the file as it was opened:
  // DIR/NAME, "WAD:LUMP" or "PACKAGE:PATH".
  struct File {
    std::unique_ptr<char[]> text;
    std::size_t length = 0;
    std::string name;
    std::string path;
    // Why a file that is there gives no text (it cannot be read, or it is
    // no regular file); empty when it is missing or was read.
    std::string problem;
  };
  // Reads `file_name` (from a directory, where a name that differs only in
  // letter case also serves; from a package by its layout), or the lump
  // `lump_name` (from a WAD). Fatal when it is larger than
  // kDefinitionFileLimit, or the lump or package entry is damaged or cannot
  // be read. `pass_lumps` are the other lumps the pass will read: a WAD's
  // directory is read once for all of them.
  File Read(ReaderRun& run, const char* file_name, const char* lump_name,
            std::span<const char* const> pass_lumps = {}) const;

 private:
  struct FoundLumps;

  File ReadFromDirectory(ReaderRun& run, const char* file_name) const;
  File ReadFromWad(ReaderRun& run, const char* lump_name, std::span<const char* const> pass_lumps) const;
  File ReadFromPackage(ReaderRun& run, const char* file_name) const;
  // Opens `path` as a package; false when it is none.
  bool OpenPackage(ReaderRun& run, const std::string& path);

  std::string path_;
  std::unique_ptr<WadFile> wad_;  // none for a directory
  std::unique_ptr<FoundLumps> found_;  // what the WAD's directory gave for the names looked up so far
  std::unique_ptr<ZipFile> zip_;  // none for a directory or a WAD
  Presence presence_ = Presence::kPresent;
  std::string problem_;
  mutable int files_read_ = 0;
};

// The source of run.ddf_dir, opened when the run has none for that path yet.
const DefinitionSource& DDF_PassSource(ReaderRun& run);

// Reads info.file_name (from a WAD: the lump `lump_name`) from run.ddf_dir.
// A file that cannot be opened is reported and skipped (one that is there
// but cannot be read also with a notice); fatal problems throw FatalError.
// A UTF-8 byte-order mark at the start of the text is not read.
// `pass_lumps` are the lumps the whole pass reads (a WAD's directory is then
// read once for all of them).
void DDF_ReadFile(ReaderRun& run, const ReadInfo& info, const char* lump_name,
                      std::span<const char* const> pass_lumps = {});

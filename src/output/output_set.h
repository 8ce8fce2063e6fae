// The output files of a run together: the output directories they go to,
// the run's private directory in each, and the temporary files there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "output/file_ops.h"
#include "output/output_file.h"

struct Console;

// An output directory and the run's private directory inside it. Files of
// directories that are one (same device and inode) share an entry.
struct OutputDir {
  std::string path;
  int fd = -1;
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  std::string private_name;  // ".kiln-" and six letters or digits; none until a file goes here
  int private_fd = -1;       // locked for the run's life: not stale
  int lock_fd = -1;          // the commit lock (kLockFileName), while it is held
};

// Names kept when the commit could not put an earlier file back: the
// directory (index into OutputSet::dirs) and the name in its private
// directory.
using KeptNames = std::vector<std::pair<std::size_t, std::string>>;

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
  bool said_waiting = false;  // a wait for the commit lock was reported
  // -check: opening a file only checks that it could be made, text for it
  // is dropped and the commit does nothing; the output directories are
  // never touched.
  bool check_only = false;
  // The directory whose private directory holds the commit's decision, once
  // there is one: it is removed after all others.
  std::size_t leader = static_cast<std::size_t>(-1);
};

// Names in an output directory and in a private directory.
inline constexpr char kPrivatePrefix[] = ".kiln-";  // and kPrivateRandomLength letters or digits
inline constexpr std::size_t kPrivateRandomLength = 6;
inline constexpr char kKeptPrefix[] = ".kiln-kept-";  // a private directory holding earlier files
inline constexpr char kLockFileName[] = ".kiln-lock";
inline constexpr char kProbeName[] = "probe";
std::string NewName(const std::string& temp);  // "new-<temp>": the file written (after an exchange, the earlier one)
std::string OldName(const std::string& temp);  // "old-<temp>": the earlier file moved aside
// Whether `name` is of the form of a private directory.
bool IsPrivateName(const std::string& name);
// Whether `name` is one of the names a run makes inside its private directory.
bool IsRunFileName(const std::string& name);
// Six letters or digits for a new name.
std::string RandomName(FileOps& ops);

// The entry of `set.dirs` for the directory `path`, opened on first use
// (without its private directory); npos when it cannot be.
std::size_t OpenOutputDirectory(OutputSet& set, const std::string& path);
// What -check looks at instead of making the temporary file of `path`: that
// its directory exists and lets files be made in it, and that the name is
// no directory. Nothing is made, locked or removed.
bool CheckTarget(OutputSet& set, const std::string& path);
// Makes the temporary file of `file` (and its directory's private directory
// when there is none yet); false when it cannot be made.
bool OpenTemporary(OutputSet& set, OutputFile& file);
// Completes a temporary file and makes it survive a power loss; false when
// any of its text did not reach it.
bool CloseTemporary(OutputFile& file);
// Removes what the run left in its private directories and the directories
// themselves (the leader's last), then closes every descriptor, which also
// gives up the locks. Names in `keep` hold an earlier file that could not
// be put back: they stay, and their private directory is renamed out of
// the form that later runs take for a killed run's.
void RemoveTemporaries(OutputSet& set, const KeptNames& keep = {});
// Ends the run with "Unable to write output file" naming file `failed` of
// the set, after removing the temporaries but the names in `keep`; the
// message also says where each kept earlier file is, and with `in_use`
// that another program holds the file.
[[noreturn]] void FailOutput(OutputSet& set, Console& console, std::size_t failed, const KeptNames& keep = {},
                             bool in_use = false);
// The name a private directory is kept under.
std::string KeptName(const std::string& private_name);
// Splits a target path into its directory and its name.
void SplitPath(const std::string& path, std::string* dir, std::string* name);

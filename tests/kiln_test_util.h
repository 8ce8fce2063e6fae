// Helpers for tests: a run that captures its console, reading definition
// text through a type's reader, and whole conversions in a scratch game
// directory.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/kiln.h"
#include "support/console.h"

namespace kiln_test {

// A path of the file system from a UTF-8 string, the form kiln's paths
// have (std::filesystem takes a plain string in the code page of the
// system, which on Windows is not UTF-8), and back.
std::filesystem::path Utf8Path(const std::string& utf8);
std::string Utf8String(const std::filesystem::path& path);

// Sets the environment variable `name` to `value`, or removes it when
// `value` is nullptr.
void SetEnvironment(const char* name, const char* value);

// A scratch directory removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `text` to path()/relative, creating directories on the way.
  void Write(const std::string& relative, const std::string& text) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string path_;
};

// Makes `path` the working directory for the object's lifetime and restores
// the previous one afterwards (also when a test fails halfway).
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& path);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string previous_;
};

// A run with every registry initialised and its console captured.
struct TestRun {
  TestRun();
  // Removed last: the run's files in it are closed before (Windows removes
  // no open file).
  TempDir dir;
  CaptureSink sink;
  Kiln run;

  // Writes `text` as dir/ddf/file_name, points the run's DDF directory there
  // and reads it with the definition type of that file name. Returns false
  // when reading ended in a fatal error (the message is in sink.out).
  bool Read(const std::string& file_name, const std::string& text);
};

// Reads the file `file_name` (e.g. "sounds.ddf") from run.ddf_dir with the
// definition type that reads it.
void ReadType(Kiln& run, const std::string& file_name);

struct ConversionResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A WAD file's bytes ("PWAD", the lump count, the directory offset, the lumps
// in order, then the directory), built here so that tests control every byte.
struct WadLumpBytes {
  std::string name;
  std::string bytes;
};
std::string MakeWad(const std::vector<WadLumpBytes>& lumps);
// A WAD of the definition files in `dir`, each as its lump, in reading order.
std::string MakeWadOfDirectory(const std::string& dir);
// A little-endian 32-bit field of a WAD header or directory entry.
std::string Le32(long long value);
// The bytes this process has read through system calls so far, or -1
// where the system does not count them (no /proc/self/io; wine).
long long BytesRead();
// How often `what` occurs in `text` (occurrences that do not overlap).
int CountOf(const std::string& text, const std::string& what);

// Runs a whole conversion with `args` (after the program name) in the
// current working directory.
ConversionResult Convert(const std::vector<std::string>& args);
// Runs the program itself (kiln, or kiln.exe) with `args` in the working
// directory `dir`, standard input empty: its exit code and the exact bytes
// it wrote to standard output and standard error.
ConversionResult RunProgram(const std::vector<std::string>& args, const std::string& dir);

// Runs `command` with bash on the system the tests are built on (a
// Windows build under wine: on Linux, started from the Windows process),
// its streams those of the test: its exit status, or -1 when it cannot be
// run. Paths in it are the host's (HostPath).
int RunHostShell(const std::string& command);
// `path` as the host's programs name it (under wine, the Linux path of a
// Windows one); "" when there is no such name.
std::string HostPath(const std::string& path);
// `word` in single quotes for a shell.
std::string ShellQuoted(const std::string& word);

// Whether Debian's zip is installed. Under CI, where .ci/deps installs it,
// its absence fails the calling test (which then skips).
bool HaveZip();
// Runs `zip -q -X ARGUMENTS` in the directory `dir`, with the package `out`
// (an absolute path) as its first argument; with `streamed`, zip writes to
// a pipe, which makes it give every entry a data descriptor. True when zip
// succeeded.
bool Zip(const std::string& dir, const std::string& out, const std::vector<std::string>& arguments,
         bool streamed = false);

// One warning as the console shows it: the context lines it was printed with
// and its message, without the "WARNING: " prefixes. A message without a line
// feed runs on to the next warning, or to the end of the line it is on.
struct Warning {
  std::string file;                     // "" when printed without a file context
  int line = 0;                         // "Found problem near line %d of %s"
  std::optional<std::string> entry;     // "occurred in entry: %s"
  std::optional<std::string> contents;  // "with line contents: %s"
  std::string message;
  bool operator==(const Warning&) const = default;
};
void PrintTo(const Warning& w, std::ostream* os);
// A warning printed outside any file and entry.
inline Warning ContextFree(const std::string& message) {
  Warning w;
  w.message = message;
  return w;
}

// The warnings `messages`, each printed with the same context.
std::vector<Warning> WarningsAt(const std::string& file, int line, const std::optional<std::string>& entry,
                                const std::optional<std::string>& contents, const std::vector<std::string>& messages);

// Every warning of a console text, in order.
std::vector<Warning> WarningsIn(const std::string& console);

// The console holds exactly these warnings, in this order: one missing,
// added, repeated or with other context lines fails the test.
void ExpectWarnings(const std::string& console, const std::vector<Warning>& expected);

// A corpus data set below ../shared/corpus beside the source directory
// (`relative` e.g. "port-1-29/ddf"), or "" when it is not there. Where the
// environment variable CI is set the corpus must be there: a missing one
// fails the calling test, which then skips.
std::string CorpusDir(const std::string& relative);

}  // namespace kiln_test

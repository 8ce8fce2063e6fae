/*
 * Gives tests scratch directories, ways to run kiln in-process, builders for WAD and zip input,
 * and a parser that turns console text back into warnings to compare. TempDir owns a directory for
 * its lifetime, and TestRun and Zip work on files placed in such directories. WarningsIn undoes
 * the console format, so that ExpectWarnings can compare whole lists instead of searching for
 * fragments.
 */
#include "kiln_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "ddf/types/definition_types.h"
#include "driver/driver.h"

namespace fs = std::filesystem;

namespace kiln_test {

// Going through char8_t makes the path read the bytes as UTF-8 on every system; a plain char
// string would be taken in the native narrow encoding, which on Windows is a code page.
fs::path Utf8Path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8String(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// create_directory returns false for a name already taken, so path_ stays empty and the loop draws
// another name, up to 100 times.
TempDir::TempDir() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  const fs::path temp = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::string name = "kiln-test-";
    // sizeof counts the terminating zero, hence the - 1.
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    std::error_code ec;
    if (fs::create_directory(temp / name, ec)) path_ = Utf8String(temp / name);
  }
  if (path_.empty()) throw std::runtime_error("no scratch directory could be made in " + Utf8String(temp));
  std::error_code ec;
  fs::permissions(Utf8Path(path_), fs::perms::owner_all, fs::perm_options::replace, ec);
}

namespace {

// Removes `path` and everything below it as far as it can, each directory
// listed once: fs::remove_all of MinGW's library lists a directory again and
// again when an entry of it cannot be removed.
void RemoveTree(const fs::path& path) {
  std::error_code ec;
  // Owner rights come back first, since a test may have taken them away and the directory could
  // then not be listed or emptied.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  // symlink_status does not follow links, so a link to a directory is removed itself and what it
  // points to is not entered.
  if (fs::is_directory(fs::symlink_status(path, ec))) {
    std::vector<fs::path> entries;
    // The entries are collected before any is removed, so the iterator never walks a directory
    // that is changing.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    for (const fs::path& entry : entries) RemoveTree(entry);
  }
  fs::remove(path, ec);
}

}  // namespace

TempDir::~TempDir() { RemoveTree(Utf8Path(path_)); }

void TempDir::Write(const std::string& relative, const std::string& text) const {
  fs::path p = Utf8Path(path_) / Utf8Path(relative);
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text; Exists tells the two apart.
std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(Utf8Path(path_) / Utf8Path(relative), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempDir::Exists(const std::string& relative) const { return fs::exists(Utf8Path(path_) / Utf8Path(relative)); }

ScopedChdir::ScopedChdir(const std::string& path) : previous_(Utf8String(fs::current_path())) {
  fs::current_path(Utf8Path(path));
}

// The error code overload keeps a failed return to the old directory from throwing out of a
// destructor.
ScopedChdir::~ScopedChdir() {
  std::error_code ec;
  fs::current_path(Utf8Path(previous_), ec);
}

TestRun::TestRun() : run(sink) { InitRegistries(run); }

// An unknown file name is a mistake in the test, so it throws invalid_argument, which
// TestRun::Read does not turn into false.
void ReadType(Kiln& run, const std::string& file_name) {
  for (const DefinitionType& type : DDF_DefinitionTypes()) {
    if (file_name == type.file_name) return DDF_ReadDefinitionType(run, type);
  }
  throw std::invalid_argument("no definition type reads " + file_name);
}

// Returns false when the reader gives up with FatalError. Repeated calls work on the same run, so
// what earlier files left in it stays.
bool TestRun::Read(const std::string& file_name, const std::string& text) {
  dir.Write("ddf/" + file_name, text);
  run.ddf_dir = dir.path() + "/ddf";
  try {
    ReadType(run, file_name);
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

// Lowest byte first: 300 (0x12c) gives 2c 01 00 00. Bits above the 32nd are dropped.
std::string Le32(long long value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<unsigned long long>(value) >> (8 * i)) & 0xff);
  return bytes;
}

// Layout: a 12-byte header, the lump data, then 16 directory bytes per lump. Lumps of 5 and 3
// bytes start at 12 and 17, and the directory at 20.
std::string MakeWad(const std::vector<WadLumpBytes>& lumps) {
  std::string data, directory;
  for (const WadLumpBytes& lump : lumps) {
    std::string name = lump.name.substr(0, 8);
    name.resize(8, '\0');
    // The offset is taken before the lump's bytes are appended, so data.size() is still where this
    // lump begins.
    directory += Le32(12 + static_cast<long long>(data.size())) + Le32(static_cast<long long>(lump.bytes.size())) + name;
    data += lump.bytes;
  }
  return "PWAD" + Le32(static_cast<long long>(lumps.size())) + Le32(12 + static_cast<long long>(data.size())) + data +
         directory;
}

// Lumps follow the order of DDF_DefinitionTypes, not that of the directory; definition files that
// do not exist are left out.
std::string MakeWadOfDirectory(const std::string& dir) {
  std::vector<WadLumpBytes> lumps;
  for (const DefinitionType& type : DDF_DefinitionTypes()) {
    const fs::path file = fs::path(dir) / type.file_name;
    if (!fs::exists(file)) continue;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    lumps.push_back({type.lump_name, text.str()});
  }
  return MakeWad(lumps);
}

// Runs in the current directory of the test process, so relative arguments need a ScopedChdir
// around the call.
ConversionResult Convert(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"kiln"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  CaptureSink sink;
  ConversionResult result;
  result.exit_code = KilnMain(static_cast<int>(argv.size()), argv.data(), sink);
  result.out = sink.out;
  result.err = sink.err;
  return result;
}

// A quote inside closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string ShellQuoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) {
    if (c == '\'')
      q.append("'\\''");
    else
      q.push_back(c);
  }
  q.push_back('\'');
  return q;
}

// Without zip the result is false everywhere, but in CI the test also fails, so that missing
// coverage shows.
bool HaveZip() {
  if (RunHostShell("command -v zip >/dev/null 2>&1") == 0) return true;
  const char* ci = std::getenv("CI");
  if (ci && *ci) ADD_FAILURE() << "Debian's zip must be installed in CI (.ci/deps installs it)";
  return false;
}

bool Zip(const std::string& dir, const std::string& out, const std::vector<std::string>& arguments, bool streamed) {
  // Without pipefail a streamed run would report the status of cat and hide a failure of zip.
  std::string command = "set -o pipefail; cd ";
  command += ShellQuoted(HostPath(dir));
  command += " && zip -q -X ";
  // Writing to a pipe, zip cannot go back to fill in sizes, so the archive differs in form from
  // one written to a file.
  command += streamed ? std::string("-") : ShellQuoted(HostPath(out));
  for (const std::string& a : arguments) {
    command += ' ';
    command += ShellQuoted(a);
  }
  if (streamed) {
    command += " | cat > ";
    command += ShellQuoted(HostPath(out));
  }
  return RunHostShell(command) == 0;
}

// Counts without overlap: "aa" occurs once in "aaa". `what` must not be empty, or the search would
// never advance.
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

void PrintTo(const Warning& w, std::ostream* os) {
  *os << "{";
  if (w.line < 0) *os << "without its opening line, ";
  if (!w.file.empty()) *os << "near line " << w.line << " of " << w.file << ", ";
  if (w.entry) *os << "entry " << testing::PrintToString(*w.entry) << ", ";
  if (w.contents) *os << "line " << testing::PrintToString(*w.contents) << ", ";
  *os << testing::PrintToString(w.message) << "}";
}

std::vector<Warning> WarningsIn(const std::string& console) {
  static const std::string kPrefix = "WARNING: ";
  std::vector<Warning> warnings;
  std::size_t at = console.find(kPrefix);
  // Takes the rest of the line at `at` when it begins with the prefix and `head`.
  auto take_line = [&](const std::string& head, std::string* text) {
    // On a mismatch `at` stays put, so an optional line that is absent leaves the next check at
    // the same place.
    if (console.compare(at, kPrefix.size() + head.size(), kPrefix + head) != 0) return false;
    std::size_t start = at + kPrefix.size() + head.size();
    std::size_t end = console.find('\n', start);
    if (end == std::string::npos) end = console.size();
    *text = console.substr(start, end - start);
    at = end + 1;
    return true;
  };
  while (at != std::string::npos && at < console.size()) {
    Warning w;
    if (console.compare(at, kPrefix.size() + 1, kPrefix + "\n") == 0) {
      at += kPrefix.size() + 1;
      std::string text;
      if (take_line("Found problem near line ", &text)) {
        w.line = std::atoi(text.c_str());
        std::size_t of = text.find(" of ");
        w.file = of == std::string::npos ? text : text.substr(of + 4);
      }
      if (take_line("occurred in entry: ", &text)) w.entry = text;
      if (take_line("with line contents: ", &text)) w.contents = text;
    } else {
      w.line = -1;  // a message without the line that opens every warning
    }
    if (at < console.size() && console.compare(at, kPrefix.size(), kPrefix) == 0) {
      std::size_t start = at + kPrefix.size();
      // The message ends at its line feed or at the next prefix, whichever is first; npos is the
      // largest value, so min ignores a search that found nothing. The line feed stays in the
      // message, which shows whether one was printed.
      std::size_t end = std::min(console.find('\n', start), console.find(kPrefix, start));
      if (end == std::string::npos)
        end = console.size();
      else if (console[end] == '\n')
        ++end;
      w.message = console.substr(start, end - start);
      at = end;
    }
    warnings.push_back(w);
    // Other text up to the next prefix, such as further lines of a message, is skipped.
    at = console.find(kPrefix, at);
  }
  return warnings;
}

// The messages share one place; each must include its line feed if the console prints one.
std::vector<Warning> WarningsAt(const std::string& file, int line, const std::optional<std::string>& entry,
                                const std::optional<std::string>& contents, const std::vector<std::string>& messages) {
  std::vector<Warning> warnings;
  for (const std::string& message : messages) warnings.push_back({file, line, entry, contents, message});
  return warnings;
}

void ExpectWarnings(const std::string& console, const std::vector<Warning>& expected) {
  EXPECT_EQ(WarningsIn(console), expected) << console;
}

// An empty result means that the corpus is not there, which is a test failure only in CI.
std::string CorpusDir(const std::string& relative) {
  const fs::path dir = fs::path(KILN_SOURCE_DIR) / ".." / "shared" / "corpus" / relative;
  std::error_code ec;
  if (fs::exists(dir, ec)) return fs::weakly_canonical(dir, ec).string();
  const char* ci = std::getenv("CI");
  if (ci && *ci) ADD_FAILURE() << "the corpus must be at " << dir.string() << " in CI";
  return std::string();
}

}  // namespace kiln_test

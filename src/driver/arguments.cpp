#include "driver/arguments.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <map>
#include <utility>
#include <vector>

#include "driver/kiln.h"
#include "support/ascii.h"
#include "support/console.h"
#include "support/input_file.h"
#include "support/platform.h"

namespace {

constexpr char kCommandLine[] = "on the command line";
constexpr char kDefaultResponseFile[] = "kiln.cmd";

// Limits of what response files may give one command line (kiln.cmd and
// every '@' argument together), far above any real command line: files that
// name each other many times over (each naming the next one twice doubles
// the words at every level), or many '@' arguments each near the limits,
// end in a fatal error instead of running for hours.
constexpr std::size_t kMaxResponseWords = 1000000;
constexpr std::size_t kMaxResponseBytes = std::size_t{64} << 20;

[[noreturn]] void TooLarge(Kiln& run, const std::string& path) {
  LogFatal(run, "Response file \"%s\" expands to too much: at most %zu words and %zu bytes may come from response files\n",
           path.c_str(), kMaxResponseWords, kMaxResponseBytes);
}

// A response file's whitespace-separated words; words have no length limit.
struct ResponseFile {
  FileIdentity identity;
  std::vector<std::string> words;
};

// What the response files of one command line have given so far. The
// limits hold for the whole command line (kiln.cmd and every '@' argument
// together), and a file is read once however often it is named.
struct Expansion {
  struct Known {
    ResponseFile file;
    std::uint32_t origin = 0;  // of its words
    bool in_chain = false;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, Known> read;
  std::map<std::string, Known*, std::less<>> spelled;  // the file each spelling led to
  std::size_t words = 0;
  std::size_t bytes = 0;
};

ResponseFile ReadWords(Kiln& run, const std::string& path, std::size_t words_left) {
  ResponseFile file;
  InputText text;
  // Only a regular file is read, and opening never blocks (a FIFO).
  InputStatus status = ReadInputFile(path, kMaxResponseBytes, &text, &file.identity);
  if (status == InputStatus::kTooLarge) TooLarge(run, path);
  if (status != InputStatus::kOk) LogFatal(run, "Couldn't open \"%s\" for reading!", path.c_str());
  const char* p = text.data.get();
  const char* end = p + text.length;
  while (p < end) {
    while (p < end && IsSpace(*p)) ++p;
    const char* word = p;
    while (p < end && !IsSpace(*p)) ++p;
    if (p == word) continue;
    // One file of more words than the expansion may still take would end
    // it: it ends here, before millions of short words take gigabytes.
    if (file.words.size() == words_left) TooLarge(run, path);
    file.words.emplace_back(word, p);
  }
  return file;
}

// The command line, always the first source of arguments.
std::uint32_t CommandLine(Kiln& run) {
  if (run.argument_sources.empty()) run.argument_sources.emplace_back(kCommandLine);
  return 0;
}

// A new source of arguments; its index.
std::uint32_t AddSource(Kiln& run, std::string text) {
  CommandLine(run);
  run.argument_sources.push_back(std::move(text));
  return static_cast<std::uint32_t>(run.argument_sources.size() - 1);
}

void Insert(Kiln& run, const std::string& text, int position, std::uint32_t origin) {
  auto& args = run.arguments;
  if (position > static_cast<int>(args.size())) position = static_cast<int>(args.size());
  try {
    args.insert(args.begin() + position, text);
    // Kept in step, also after a test put words into the list directly.
    run.argument_origins.resize(args.size() - 1, 0);
    run.argument_origins.insert(run.argument_origins.begin() + position, origin);
  } catch (const std::bad_alloc&) {
    LogFatal(run, "AddArgument: Out of memory!");
  }
}

// Reads the response file `path` into the list at `position`; `is_default`
// when it is kiln.cmd read at start-up, which the origins of its words say.
int Expand(Kiln& run, Expansion& expansion, const std::string& path, int position, bool is_default = false) {
  // Nested response files are read with an explicit stack, so a long chain
  // costs heap, not call depth. Each level keeps its file and the next word
  // to insert; words go in reading order at one moving position. A file is
  // known by its device and inode, so a file that names itself by another
  // spelling (./x, a symlink) is still found in the chain; and it is read
  // once, however many spellings name it: a file named a million times by
  // as many spellings costs one read, not a million.
  using Known = Expansion::Known;
  struct Level {
    Known* known;
    std::size_t next = 0;
  };
  auto& read = expansion.read;
  // The file each spelling led to: a spelling named again is not looked up
  // again (on Windows a look-up costs a thousand times what it does here).
  auto& spelled = expansion.spelled;
  std::vector<Level> chain;
  auto open = [&](const std::string& p) {
    // Looked up by the identity the path leads to, before anything is
    // read; the file read is filed under the identity it had when it was
    // read.
    Known*& known = spelled[p];
    if (!known) {
      FileIdentity seen;
      const platform::PathKind kind = platform::KindOfPath(p, &seen);
      auto it = kind == platform::PathKind::kRegular ? read.find({seen.device, seen.inode}) : read.end();
      if (it == read.end()) {
        ResponseFile file = ReadWords(run, p, kMaxResponseWords - expansion.words);
        // Named by the spelling that first led to it.
        std::string origin = is_default && chain.empty() ? std::string("in ") + kDefaultResponseFile
                                                         : "in response file '" + p + "'";
        if (is_default && !chain.empty()) origin += std::string(" (named in ") + kDefaultResponseFile + ")";
        const std::uint32_t source = AddSource(run, std::move(origin));
        it = read.try_emplace({file.identity.device, file.identity.inode}, Known{std::move(file), source}).first;
      }
      known = &it->second;
    }
    if (known->in_chain) return;  // names itself through the chain: skipped
    known->in_chain = true;
    chain.push_back({known});
  };
  std::size_t& words = expansion.words;
  std::size_t& bytes = expansion.bytes;
  int start = position;
  open(path);
  while (!chain.empty()) {
    Level& level = chain.back();
    if (level.next == level.known->file.words.size()) {
      level.known->in_chain = false;
      chain.pop_back();
      continue;
    }
    const std::string& word = level.known->file.words[level.next++];
    bytes += word.size();
    if (++words > kMaxResponseWords || bytes > kMaxResponseBytes) TooLarge(run, path);
    if (word[0] == '@') {
      open(word.substr(1));
      continue;
    }
    Insert(run, word, position++, level.known->origin);
  }
  return position - start;
}

int Add(Kiln& run, Expansion& expansion, const std::string& text, int position) {
  if (!text.empty() && text[0] == '@') return Expand(run, expansion, text.substr(1), position);
  Insert(run, text, position, CommandLine(run));
  return 1;
}

}  // namespace

int ReadResponseFile(Kiln& run, const std::string& path, int position) {
  Expansion expansion;
  return Expand(run, expansion, path, position);
}

int AddArgument(Kiln& run, const std::string& text, int position) {
  Expansion expansion;
  return Add(run, expansion, text, position);
}

void BuildArgumentList(Kiln& run, int argc, const char* const argv[]) {
  run.arguments.clear();
  run.argument_origins.clear();
  run.argument_sources.clear();
  Expansion expansion;
  Add(run, expansion, argc > 0 && argv[0] ? argv[0] : "kiln", 0);
  // kiln.cmd is read when it is there and is no directory; by that name a
  // FIFO, device or socket is the response file that cannot be opened.
  const platform::PathKind kiln_cmd = platform::KindOfPath(kDefaultResponseFile);
  if (kiln_cmd == platform::PathKind::kOther ||
      (kiln_cmd == platform::PathKind::kRegular && FileExists(kDefaultResponseFile)))
    Expand(run, expansion, kDefaultResponseFile, 1, true);
  for (int i = 1; i < argc; ++i) Add(run, expansion, argv[i], static_cast<int>(run.arguments.size()));
}

int FindArgument(const Kiln& run, const char* option) {
  for (std::size_t i = 1; i < run.arguments.size(); ++i)
    if (EqualIgnoringCase(run.arguments[i], option)) return static_cast<int>(i);
  return 0;
}

const std::string& ArgumentOrigin(const Kiln& run, std::size_t index) {
  static const std::string command_line = kCommandLine;
  const std::uint32_t origin = index < run.argument_origins.size() ? run.argument_origins[index] : 0;
  return origin < run.argument_sources.size() ? run.argument_sources[origin] : command_line;
}

const char* ArgumentValue(const Kiln& run, const char* option) {
  int i = FindArgument(run, option);
  if (i == 0 || i + 1 >= static_cast<int>(run.arguments.size())) return nullptr;
  return run.arguments[static_cast<std::size_t>(i) + 1].c_str();
}

std::vector<std::string> ArgumentValues(const Kiln& run, const char* option) {
  std::vector<std::string> values;
  for (std::size_t i = 1; i + 1 < run.arguments.size(); ++i)
    if (EqualIgnoringCase(run.arguments[i], option)) values.push_back(run.arguments[i + 1]);
  return values;
}

std::string NormalizeDirectory(const std::string& text) {
  if (text.empty()) return ".";
  if (text.size() == 2 && text[0] >= 'A' && text[0] <= 'z' && text[1] == ':') return text + ".";
  char last = text.back();
  if (last == '\\' || last == '/') return text.substr(0, text.size() - 1);
  return text;
}

bool FileExists(const char* path) {
  // Only a regular file counts: a directory holds no text to read, and a
  // FIFO would block the open.
  InputFile file;
  return file.Open(path) == InputStatus::kOk;
}

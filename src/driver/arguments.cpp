#include "driver/arguments.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <new>
#include <strings.h>
#include <map>
#include <utility>
#include <vector>

#include "support/console.h"
#include "support/input_file.h"
#include "support/kiln.h"
#include "support/platform.h"

namespace {

// Limits of one expansion, far above any real command line: files that name
// each other many times over (each naming the next one twice doubles the
// words at every level) end in a fatal error instead of running for hours.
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

ResponseFile ReadWords(Kiln& run, const std::string& path) {
  ResponseFile file;
  InputText text;
  // Only a regular file is read, and opening never blocks (a FIFO).
  InputStatus status = ReadInputFile(path, kMaxResponseBytes, &text, &file.identity);
  if (status == InputStatus::kTooLarge) TooLarge(run, path);
  if (status != InputStatus::kOk) LogFatal(run, "Couldn't open \"%s\" for reading!", path.c_str());
  const char* p = text.data.get();
  const char* end = p + text.length;
  while (p < end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* word = p;
    while (p < end && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p == word) continue;
    // One file of more words than an expansion may take would end it: it
    // ends here, before millions of short words take gigabytes.
    if (file.words.size() == kMaxResponseWords) TooLarge(run, path);
    file.words.emplace_back(word, p);
  }
  return file;
}

void Insert(Kiln& run, const std::string& text, int position) {
  auto& args = run.arguments;
  if (position > static_cast<int>(args.size())) position = static_cast<int>(args.size());
  try {
    args.insert(args.begin() + position, text);
  } catch (const std::bad_alloc&) {
    LogFatal(run, "AddArgument: Out of memory!");
  }
}

}  // namespace

int ReadResponseFile(Kiln& run, const std::string& path, int position) {
  // Nested response files are read with an explicit stack, so a long chain
  // costs heap, not call depth. Each level keeps its file and the next word
  // to insert; words go in reading order at one moving position. A file is
  // known by its device and inode, so a file that names itself by another
  // spelling (./x, a symlink) is still found in the chain; and it is read
  // once, however many spellings name it: a file named a million times by
  // as many spellings costs one read, not a million.
  struct Known {
    ResponseFile file;
    bool in_chain = false;
  };
  struct Level {
    Known* known;
    std::size_t next = 0;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, Known> read;
  // The file each spelling led to: a spelling named again is not looked up
  // again (on Windows a look-up costs a thousand times what it does here).
  std::map<std::string, Known*, std::less<>> spelled;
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
        ResponseFile file = ReadWords(run, p);
        it = read.try_emplace({file.identity.device, file.identity.inode}, Known{std::move(file)}).first;
      }
      known = &it->second;
    }
    if (known->in_chain) return;  // names itself through the chain: skipped
    known->in_chain = true;
    chain.push_back({known});
  };
  std::size_t words = 0, bytes = 0;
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
    Insert(run, word, position++);
  }
  return position - start;
}

int AddArgument(Kiln& run, const std::string& text, int position) {
  if (!text.empty() && text[0] == '@') return ReadResponseFile(run, text.substr(1), position);
  Insert(run, text, position);
  return 1;
}

void BuildArgumentList(Kiln& run, int argc, const char* const argv[]) {
  run.arguments.clear();
  AddArgument(run, argc > 0 && argv[0] ? argv[0] : "kiln", 0);
  // kiln.cmd is read when it is there and is no directory; by that name a
  // FIFO, device or socket is the response file that cannot be opened.
  const platform::PathKind kiln_cmd = platform::KindOfPath("kiln.cmd");
  if (kiln_cmd == platform::PathKind::kOther || (kiln_cmd == platform::PathKind::kRegular && FileExists("kiln.cmd")))
    ReadResponseFile(run, "kiln.cmd", 1);
  for (int i = 1; i < argc; ++i) AddArgument(run, argv[i], static_cast<int>(run.arguments.size()));
}

int FindArgument(const Kiln& run, const char* option) {
  for (std::size_t i = 1; i < run.arguments.size(); ++i)
    if (strcasecmp(run.arguments[i].c_str(), option) == 0) return static_cast<int>(i);
  return 0;
}

const char* ArgumentValue(const Kiln& run, const char* option) {
  int i = FindArgument(run, option);
  if (i == 0 || i + 1 >= static_cast<int>(run.arguments.size())) return nullptr;
  return run.arguments[static_cast<std::size_t>(i) + 1].c_str();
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

#include "driver/arguments.h"

#include <cctype>
#include <cstdio>
#include <new>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "support/console.h"
#include "support/kiln.h"

namespace {

// Reads every whitespace-separated word of a file; words have no length limit.
bool ReadWords(const std::string& path, std::vector<std::string>* words) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  std::string word;
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (std::isspace(c)) {
      if (!word.empty()) words->push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(static_cast<char>(c));
    }
  }
  if (!word.empty()) words->push_back(std::move(word));
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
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
  // costs heap, not call depth. Each level keeps its words and the next one
  // to insert; words go in reading order at one moving position.
  struct Level {
    std::string path;
    std::vector<std::string> words;
    std::size_t next = 0;
  };
  std::vector<Level> chain;
  auto open = [&](const std::string& p) {
    for (const Level& level : chain)
      if (level.path == p) return;  // names itself through the chain: skipped
    Level level;
    level.path = p;
    if (!ReadWords(p, &level.words)) LogFatal(run, "Couldn't open \"%s\" for reading!", p.c_str());
    chain.push_back(std::move(level));
  };
  int start = position;
  open(path);
  while (!chain.empty()) {
    Level& level = chain.back();
    if (level.next == level.words.size()) {
      chain.pop_back();
      continue;
    }
    std::string word = std::move(level.words[level.next++]);
    if (!word.empty() && word[0] == '@') {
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
  if (FileExists("kiln.cmd")) ReadResponseFile(run, "kiln.cmd", 1);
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
  // A directory opens for reading here but holds no text to read.
  struct stat info;
  if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return false;
  std::FILE* file = std::fopen(path, "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

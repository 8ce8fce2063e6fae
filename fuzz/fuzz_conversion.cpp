// Fuzz target: a whole conversion in-process on a game directory built from
// the input. The input is split at the byte sequence "\n@@\n" into pieces:
// the first piece holds extra command-line words (whitespace-separated), the
// next thirteen the base definition files in reading order, the thirteen
// after that the modification files. Missing pieces, and pieces that are the
// one byte \x01, are missing files.
// Besides the sanitizers it checks the promises of each run on its own: exit
// code 0 or 1; after a complete run the four outputs written by this run and
// its console ending with their "Writing" lines; after a failed run the
// outputs of the run before it as they were (or still missing) and its
// console ending with its one fatal message; on standard error nothing but
// the one writer message and the driver's notices; no temporary file left in
// the output directories.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ddf/types/definition_types.h"
#include "driver/driver.h"
#include "output/output_set.h"
#include "support/console.h"

namespace {

// The game directory lives in memory where it can (/dev/shm): the writers
// flush every output file to disk, which would otherwise cost most of the
// time of a run. It is removed when the process ends normally.
class GameDirectory {
 public:
  GameDirectory() {
    char pattern[] = "/dev/shm/kiln-fuzz-XXXXXX";
    char fallback[] = "/tmp/kiln-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) made = mkdtemp(fallback);
    if (!made) std::abort();
    path_ = made;
    for (const char* sub : kSubdirs) mkdir((path_ + sub).c_str(), 0755);
  }
  ~GameDirectory() {
    for (const char* sub : kSubdirs) {
      std::string dir = path_ + sub;
      if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
          if (e->d_name[0] != '.') unlink((dir + "/" + e->d_name).c_str());
        closedir(d);
      }
      rmdir(dir.c_str());
    }
    rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  static constexpr const char* kSubdirs[] = {"/baseddf", "/ddf", "/progs", "/scripts"};
  std::string path_;
};

const std::string& GameDir() {
  static GameDirectory dir;
  return dir.path();
}

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_conversion: %s\n", why);
  std::abort();
}

const char* const kOutputs[] = {"progs/things.tgs", "progs/wpninfo.tgs", "progs/weapons.tgs", "scripts/sndinfo.txt"};

// The whole text of a file; "\1missing" (which no writer makes) when there is none.
std::string ReadWhole(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "\1missing";
  std::string text;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  std::fclose(f);
  return text;
}

// The names in an output directory other than the four outputs and kiln's
// lock file (a temporary file left behind).
bool HoldsOthers(const std::string& dir) {
  bool others = false;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != ".." && name != "things.tgs" && name != "wpninfo.tgs" && name != "weapons.tgs" &&
          name != "sndinfo.txt" && name != kLockFileName)
        others = true;
    }
    closedir(d);
  }
  return others;
}

void WriteFile(const std::string& path, std::string_view text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps the console text and, apart, how many fatal messages began: the
// prefix "ERROR: " of a fatal message reaches the sink as a write of its own,
// which no text from a definition file can fake, and the message is the last
// write of a failed run.
class RecordingSink : public ConsoleSink {
 public:
  void Write(Stream stream, const char* text, std::size_t length) override {
    std::string_view chunk(text, length);
    if (stream == Stream::kErr) {
      err.append(chunk);
      return;
    }
    out.append(chunk);
    // A fatal message comes in one piece: "ERROR: " and its text, after the
    // two line feeds of a definition error.
    if (chunk.starts_with("ERROR: ") || chunk.starts_with("\n\nERROR: ")) {
      ++fatal_messages;
      fatal_at = writes;
    }
    ++writes;
  }
  std::string out, err;
  int fatal_messages = 0;
  std::size_t fatal_at = 0, writes = 0;
};

// A failed run ends with its one fatal message (also the message of memory
// that ran out).
bool EndsWithOneFatal(const RecordingSink& sink) {
  return sink.fatal_messages == 1 && sink.fatal_at + 1 == sink.writes;
}

// Standard error holds nothing but the writer's one message, repeated, and
// the driver's notices (an empty base directory, a -lang without value).
bool OnlyTheWriterMessage(const std::string& err) {
  static const std::string kMessage = "Unsupported initial benefit\n";
  static const std::string kNotice = "kiln: warning: ";
  for (std::size_t at = 0; at < err.size();) {
    const std::size_t end = err.find('\n', at);
    if (end == std::string::npos) return false;
    if (err.compare(at, end + 1 - at, kMessage) != 0 && err.compare(at, kNotice.size(), kNotice) != 0) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  for (;;) {
    std::size_t cut = input.find("\n@@\n");
    if (cut == std::string_view::npos) {
      pieces.push_back(input);
      break;
    }
    pieces.push_back(input.substr(0, cut));
    input.remove_prefix(cut + 4);
  }

  const std::string& game = GameDir();
  const auto types = DDF_DefinitionTypes();
  for (std::size_t pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < types.size(); ++i) {
      std::string path = game + (pass == 0 ? "/baseddf/" : "/ddf/") + types[i].file_name;
      std::size_t index = 1 + pass * types.size() + i;
      if (index < pieces.size() && pieces[index] != "\x01")
        WriteFile(path, pieces[index]);
      else
        unlink(path.c_str());
    }
  }

  // The run's own directories come first, so that they win over any the
  // input names; words that would read other files (@...) are left out.
  std::vector<std::string> words = {"kiln", "-game", game};
  std::string word;
  for (char c : pieces.empty() ? std::string_view() : pieces[0]) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!word.empty() && word[0] != '@') words.push_back(word);
      word.clear();
    } else if (c != '\0') {
      word.push_back(c);
    }
  }
  if (!word.empty() && word[0] != '@') words.push_back(word);
  // Only -lang and its value may come from the input; directory options are
  // dropped with their values.
  std::vector<std::string> args = {words[0], words[1], words[2]};
  for (std::size_t i = 3; i < words.size(); ++i) {
    if (words[i] == "-lang" || words[i] == "-LANG") {
      args.push_back(words[i]);
      if (i + 1 < words.size()) args.push_back(words[++i]);
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  // Each run starts either without outputs or with outputs that only this
  // run's predecessor could have made, so that what a run leaves is its own.
  static unsigned runs = 0;
  ++runs;
  for (const char* out : kOutputs) {
    std::string path = game + "/" + out;
    if (runs % 2)
      WriteFile(path, "\1earlier output " + std::to_string(runs) + " " + out + "\n");
    else
      unlink(path.c_str());
  }
  std::vector<std::string> before;
  for (const char* out : kOutputs) before.push_back(ReadWhole(game + "/" + out));
  RecordingSink sink;
  int code = KilnMain(static_cast<int>(argv.size()), argv.data(), sink);
  if (code != 0 && code != 1) Fail("exit code other than 0 or 1");
  for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
    std::string after = ReadWhole(game + "/" + kOutputs[i]);
    if (code == 1 && after != before[i]) Fail("a failed run changed an output file");
    if (code == 0 && (after == "\1missing" || after == before[i])) Fail("a complete run left out an output file");
  }
  if (code == 0) {
    std::string tail = "\nWriting files.\n";
    for (const char* out : kOutputs) tail += "Writing " + game + "/" + out + "\n";
    if (!EndsWith(sink.out, tail)) Fail("a complete run does not end with its Writing lines");
    if (sink.fatal_messages != 0) Fail("a complete run printed a fatal message");
  } else if (!EndsWithOneFatal(sink)) {
    Fail("a failed run does not end with its one fatal message");
  }
  if (!OnlyTheWriterMessage(sink.err)) Fail("standard error holds more than the writer's message");
  if (HoldsOthers(game + "/progs") || HoldsOthers(game + "/scripts")) Fail("a temporary file was left behind");
  return 0;
}

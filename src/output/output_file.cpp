#include "output/output_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "support/kiln.h"

namespace {

OutputSet& Set(Kiln& run) {
  if (!run.output) run.output = std::make_unique<OutputSet>();
  return *run.output;
}

// Writes one file's text to a new temporary file in the target's directory.
// Returns the temporary path, or an empty string on failure.
std::string WriteTemporary(const OutputFile& file) {
  // A target that is a directory could not be replaced later: refuse now,
  // before any file is renamed.
  struct stat st;
  if (stat(file.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::string();
  std::string pattern = file.path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return std::string();
  std::string temp(name.data());
  std::FILE* out = fdopen(fd, "wb");
  if (!out) {
    close(fd);
    unlink(temp.c_str());
    return std::string();
  }
  bool ok = std::fwrite(file.text.data(), 1, file.text.size(), out) == file.text.size();
  ok = std::fflush(out) == 0 && ok;
  ok = fsync(fileno(out)) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  // Created files get the usual permissions (mkstemp makes them private).
  mode_t mask = umask(0);
  umask(mask);
  chmod(temp.c_str(), 0666 & ~mask);
  if (!ok) {
    unlink(temp.c_str());
    return std::string();
  }
  return temp;
}

}  // namespace

void OutputOpen(Kiln& run, const std::string& path) {
  OutputSet& set = Set(run);
  set.files.push_back(OutputFile{path, std::string()});
  set.current = &set.files.back();
}

void OutWrite(Kiln& run, const char* text) { Set(run).current->text.append(text); }

void OutPrintf(Kiln& run, const char* format, ...) {
  std::string& text = Set(run).current->text;
  char small[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    text.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::size_t old = text.size();
  text.resize(old + static_cast<std::size_t>(n));
  va_start(args, format);
  std::vsnprintf(&text[old], static_cast<std::size_t>(n) + 1, format, args);
  va_end(args);
}

void OutputCommitAll(Kiln& run) {
  OutputSet& set = Set(run);
  std::vector<std::string> temps;
  for (const OutputFile& file : set.files) {
    std::string temp = WriteTemporary(file);
    if (temp.empty()) {
      for (const std::string& t : temps) unlink(t.c_str());
      LogFatal(run, "Unable to write output file '%s'\n", file.path.c_str());
    }
    temps.push_back(temp);
  }
  // Replacing a target can still fail (e.g. it is a mount point) after
  // earlier ones were replaced. Each existing target keeps a second name
  // (a hard link) until all are in place, so a failure puts the earlier
  // files back and removes the ones that did not exist before. Where the
  // file system has no hard links a replaced file cannot be put back.
  std::vector<std::string> backups(set.files.size());
  std::vector<bool> existed(set.files.size(), false);
  auto roll_back = [&](std::size_t failed) {
    for (std::size_t j = 0; j < failed; ++j) {
      if (!backups[j].empty())
        std::rename(backups[j].c_str(), set.files[j].path.c_str());
      else if (!existed[j])
        unlink(set.files[j].path.c_str());
    }
    for (std::size_t j = failed; j < temps.size(); ++j) {
      unlink(temps[j].c_str());
      if (!backups[j].empty()) unlink(backups[j].c_str());
    }
    LogFatal(run, "Unable to write output file '%s'\n", set.files[failed].path.c_str());
  };
  for (std::size_t i = 0; i < set.files.size(); ++i) {
    const std::string& target = set.files[i].path;
    struct stat st;
    existed[i] = lstat(target.c_str(), &st) == 0;
    if (existed[i]) {
      std::string backup = temps[i] + ".old";
      if (link(target.c_str(), backup.c_str()) == 0) backups[i] = backup;
    }
    if (std::rename(temps[i].c_str(), target.c_str()) != 0) roll_back(i);
  }
  for (const std::string& backup : backups)
    if (!backup.empty()) unlink(backup.c_str());
  set.files.clear();
  set.current = nullptr;
}

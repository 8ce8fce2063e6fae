// The buffered writer and the entry points of the output files.
#include "output/output_file.h"

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "output/commit.h"
#include "output/output_set.h"
#include "support/console.h"

namespace {

// Writes all of `text` to the temporary file; a failure marks the file.
void WriteOut(OutputFile& file, const char* text, std::size_t length) {
  while (length > 0 && !file.failed) {
    ssize_t n = file.ops->Write(file.fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      file.failed = true;
      break;
    }
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void OutputFlush(OutputFile& file) {
  // Where the system allows, the disk write of the text starts at once,
  // without waiting for it: the commit's sync then finds most of a large
  // file written already.
  if (file.used > 0 && file.fd >= 0) {
    WriteOut(file, file.buffer.get(), file.used);
    if (!file.failed) file.ops->StartWriteBack(file.fd, file.written, file.used);
    file.written += file.used;
  }
  file.used = 0;
}

void OutputUseFileOps(OutputSet& set, FileOps& ops) { set.ops = &ops; }

void OutputCheckOnly(OutputSet& set) { set.check_only = true; }

bool OutputIsCheckOnly(const OutputSet& set) { return set.check_only; }

OutputFile& OutputOpen(OutputSet& set, Console& console, const std::string& path) {
  if (set.buffered) {
    OutputFlush(*set.buffered);
    set.buffered->buffer.reset();
    set.buffered->capacity = 0;
  }
  OutputFile& file = set.files.emplace_back();
  file.path = path;
  set.buffered = &file;
  // The run stops at the first file that cannot even be made.
  if (set.check_only ? !CheckTarget(set, path) : !OpenTemporary(set, file)) {
    file.temp.clear();
    FailOutput(set, console, set.files.size() - 1);
  }
  return file;
}

void OutputAppendSlow(OutputFile& file, const char* text, std::size_t length) {
  if (file.fd < 0 || file.failed || !file.buffer) return;
  OutputFlush(file);
  if (length >= file.capacity) {
    WriteOut(file, text, length);
    file.written += length;
    return;
  }
  std::memcpy(file.buffer.get(), text, length);
  file.used = length;
}

std::string OutputText(OutputFile& file) {
  std::string text;
  if (file.fd < 0) return text;
  OutputFlush(file);
  char chunk[65536];
  for (std::uint64_t at = 0;;) {
    ssize_t n = file.ops->ReadAt(file.fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return text;
}

void OutputCommitAll(OutputSet& set, Console& console) {
  if (!set.check_only) CommitOutputSet(set, console);
  set.files.clear();
  set.buffered = nullptr;
}

void OutputRecover(OutputSet& set, Console& console, const std::string& progs_dir, const std::string& scripts_dir) {
  if (!set.check_only) {
    RecoverInterruptedCommits(set, console, {progs_dir, scripts_dir});
    return;
  }
  // -check changes nothing: it only tells what the next run will finish.
  std::vector<std::string> dirs = {progs_dir};
  if (scripts_dir != progs_dir) dirs.push_back(scripts_dir);
  for (const std::string& dir : dirs) {
    if (InterruptedCommitWaits(dir, *set.ops))
      LogNotice(console,
                "'%s' holds the files of a run that was killed while it wrote them: the next run that writes "
                "finishes or undoes that first (-check changes nothing)",
                dir.c_str());
  }
}

bool OutputCommitWaits(const std::string& dir) { return InterruptedCommitWaits(dir, SystemFileOps()); }

/*
 * Opens regular files through the platform layer, reads them by offset, and looks up directory
 * entries without regard to letter case. ReadInputFile is built on InputFile: Open fixes handle,
 * size and identity, then ReadSome gathers bytes until the end of the file. The size from Open is
 * only a first estimate, so the limit is checked again as bytes arrive. The caller's text is
 * filled only on success.
 */
#include "support/input_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/ascii.h"

InputFile::~InputFile() { platform::CloseFile(file_); }

InputStatus InputFile::Open(const std::string& path, platform::NameMatch match) {
  // Everything is reset before the new open, so a failed Open leaves the object closed with size
  // 0, not still on its earlier file.
  platform::CloseFile(file_);
  file_ = platform::kNoFile;
  size_ = 0;
  identity_ = {};
  const platform::OpenedFile opened = platform::OpenRegularFile(path, match);
  switch (opened.kind) {
    case platform::PathKind::kRegular:
      break;
    case platform::PathKind::kMissing:
      return InputStatus::kMissing;
    case platform::PathKind::kDirectory:
    case platform::PathKind::kOther:
      return InputStatus::kNotRegular;
    case platform::PathKind::kUnknown:
      return InputStatus::kUnreadable;
  }
  file_ = opened.handle;
  size_ = opened.size;
  identity_ = opened.identity;
  return InputStatus::kOk;
}

long long InputFile::ReadSome(std::uint64_t offset, char* to, std::size_t length) const {
  if (file_ == platform::kNoFile) return -1;
  std::size_t done = 0;
  while (done < length) {
    const long long n = platform::ReadFileAt(file_, offset + done, to + done, length - done);
    // A failure part way gives -1 even when earlier rounds read bytes; the count is not reported.
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

bool InputFile::ReadAt(std::uint64_t offset, char* to, std::size_t length) const {
  // A short read and the -1 of a failure both compare unequal. A length of 0 succeeds, but only on
  // an open file.
  return ReadSome(offset, to, length) == static_cast<long long>(length);
}

InputStatus ReadInputFile(const std::string& path, std::size_t limit, InputText* text, FileIdentity* identity,
                          platform::NameMatch match) {
  text->data.reset();
  text->length = 0;
  InputFile file;
  InputStatus status = file.Open(path, match);
  if (status != InputStatus::kOk) return status;
  if (file.size() > limit) return InputStatus::kTooLarge;
  // Set before any byte is read, so it stays filled when a later step returns kTooLarge or
  // kUnreadable.
  if (identity) *identity = file.identity();

  char chunk[65536];
  std::size_t size = static_cast<std::size_t>(file.size());
  // An empty file comes here too: its first read gives 0, and the block below holds just the zero
  // byte.
  if (size == 0) {
    // A file that tells no size (procfs) is counted through first, in one
    // chunk, so that its block is taken once at the size it has: growing a
    // block while reading would hold the old block and the new one at once.
    for (std::uint64_t at = 0;;) {
      long long n = file.ReadSome(at, chunk, sizeof chunk);
      if (n < 0) return InputStatus::kUnreadable;
      if (n == 0) break;
      at += static_cast<std::uint64_t>(n);
      if (at > limit) return InputStatus::kTooLarge;
      size = static_cast<std::size_t>(at);
    }
  }

  // A block of the size the file has now; should the file have grown
  // meanwhile, the rest comes in chunks.
  std::size_t capacity = size + 1;
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  long long first = file.ReadSome(0, data.get(), capacity - 1);
  if (first < 0) return InputStatus::kUnreadable;
  std::size_t length = static_cast<std::size_t>(first);
  for (;;) {
    // Runs at least once even for an unchanged file, since only a read of 0 bytes proves the end.
    long long n = file.ReadSome(length, chunk, sizeof chunk);
    if (n < 0) return InputStatus::kUnreadable;
    if (n == 0) break;
    const std::size_t got = static_cast<std::size_t>(n);
    if (length + got > limit) return InputStatus::kTooLarge;
    if (length + got + 1 > capacity) {
      // With capacity 100, length 99 and 50 more bytes, 150 are needed and doubling gives 200; a
      // limit of 160 cuts that to 161. The cut still fits, as length + got is within the limit
      // here.
      std::size_t bigger = std::min(std::max(capacity * 2, length + got + 1), limit + 1);
      auto grown = std::make_unique_for_overwrite<char[]>(bigger);
      std::memcpy(grown.get(), data.get(), length);
      data = std::move(grown);
      capacity = bigger;
    }
    std::memcpy(data.get() + length, chunk, got);
    length += got;
  }
  if (length > limit) return InputStatus::kTooLarge;
  data[length] = '\0';
  text->data = std::move(data);
  text->length = length;
  return InputStatus::kOk;
}

std::string FindNameIgnoringCase(const std::string& dir, const std::string& name, bool regular_files_only) {
  std::string found;
  std::vector<std::string> entries;
  if (!platform::ListDirectory(dir, &entries)) return found;
  for (const std::string& entry : entries) {
    if (!EqualIgnoringCase(entry, name)) continue;
    if (regular_files_only &&
        platform::KindOfPath(dir + '/' + entry, nullptr, platform::NameMatch::kExact) != platform::PathKind::kRegular)
      continue;
    // Keeps the smallest name, so the listing's order doesn't matter: THINGS.DDF wins over
    // Things.ddf because 'H' sorts before 'h'.
    if (found.empty() || entry < found) found = entry;
  }
  return found;
}

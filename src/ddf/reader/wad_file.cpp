/*
 * Looks definition lumps up by name in a WAD and reads their bytes. Open validates the header and
 * stores the lump count and directory offset that the lookups rely on, so it has to succeed before
 * a lump can be found. FindAll scans the directory in batches, remembers the last matching index
 * per name and hands that entry to CheckLump, which fills a WadLump only with a range it can hold
 * against the file size. Read takes the range as it stands, so it needs a WadLump from a lookup
 * that returned kOk.
 */
#include "ddf/reader/wad_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "support/console.h"

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kNameSize = 8;
// Directory entries read at a time while looking a lump up.
constexpr std::size_t kEntriesPerRead = 4096;

std::int32_t LittleEndian32(const char* bytes) {
  // Plain char may be signed, and then a byte of 0xff would widen to -1 and set all the higher
  // bits. The final cast makes ff ff ff ff read as -1, which Open and CheckLump refuse as
  // negative.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

// The entry's name: up to its first zero byte, at most eight characters.
std::string EntryName(const char* entry) {
  // Offset and size fill the first eight bytes of the entry. A name of exactly eight characters
  // has no zero byte after it, so its length must be counted and passed along.
  const char* name = entry + 8;
  std::size_t length = 0;
  while (length < kNameSize && name[length] != '\0') ++length;
  return std::string(name, length);
}

// The first eight characters of a name, up to its first zero byte, as one
// number with the letters in upper case and zero after the end: names of
// at most eight characters that are equal ignoring letter case have equal
// keys.
std::uint64_t NameKey(const char* name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < kNameSize && name[i] != '\0'; ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Character i lands in byte i, so "ab" gives 0x4241. Only an empty name gives 0, which lets
    // FindAll use 0 for "matches nothing".
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * i);
  }
  return key;
}

WadStatus StatusOfInput(InputStatus status) {
  switch (status) {
    case InputStatus::kOk:
      return WadStatus::kOk;
    case InputStatus::kMissing:
      return WadStatus::kMissing;
    case InputStatus::kNotRegular:
      return WadStatus::kNotRegular;
    // WadStatus has no value of its own for kTooLarge, so callers see it as kUnreadable.
    case InputStatus::kTooLarge:
    case InputStatus::kUnreadable:
      break;
  }
  return WadStatus::kUnreadable;
}

}  // namespace

WadStatus WadFile::Open(const std::string& path, std::string* problem) {
  // Cleared before anything can fail: after a failed Open the lookups see an empty directory and
  // report kMissing instead of using the numbers of a file opened earlier.
  lump_count_ = directory_offset_ = 0;
  WadStatus opened = StatusOfInput(file_.Open(path));
  if (opened != WadStatus::kOk) return opened;

  char header[kHeaderSize];
  const long long got = file_.ReadSome(0, header, sizeof header);
  if (got < 0) return WadStatus::kUnreadable;
  // The magic is judged before the header length, so a file of 4 to 11 bytes that begins with IWAD
  // is a damaged WAD, while one of 3 bytes is no WAD at all.
  if (got < 4 || (std::memcmp(header, "IWAD", 4) != 0 && std::memcmp(header, "PWAD", 4) != 0))
    return WadStatus::kNotWad;
  if (static_cast<std::size_t>(got) < kHeaderSize) {
    *problem = StringPrintf("shorter than its %zu-byte header", kHeaderSize);
    return WadStatus::kDamaged;
  }
  const std::int32_t count = LittleEndian32(header + 4);
  const std::int32_t offset = LittleEndian32(header + 8);
  if (count < 0) {
    *problem = StringPrintf("negative lump count %d", count);
    return WadStatus::kDamaged;
  }
  if (offset < 0) {
    *problem = StringPrintf("negative directory offset %d", offset);
    return WadStatus::kDamaged;
  }
  // At most 2^31 entries of 16 bytes after an offset below 2^31: no overflow.
  const std::uint64_t end = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(count) * kEntrySize;
  // Two lumps with the directory at offset 12 need 12 + 2 * 16 = 44 bytes, so a file of 44 bytes
  // passes and one of 43 does not.
  if (end > file_.size()) {
    *problem = StringPrintf("its directory (%d entries at offset %d) lies outside the file of %llu bytes", count,
                            offset, static_cast<unsigned long long>(file_.size()));
    return WadStatus::kDamaged;
  }
  lump_count_ = static_cast<std::uint64_t>(count);
  directory_offset_ = static_cast<std::uint64_t>(offset);
  return WadStatus::kOk;
}

WadStatus WadFile::Find(const char* name, WadLump* lump, std::string* problem) const {
  std::vector<WadFound> found;
  FindAll(std::span<const char* const>(&name, 1), &found);
  *lump = std::move(found[0].lump);
  *problem = std::move(found[0].problem);
  return found[0].status;
}

void WadFile::FindAll(std::span<const char* const> names, std::vector<WadFound>* found) const {
  found->assign(names.size(), WadFound{});
  std::vector<std::uint64_t> keys;
  // A name longer than an entry's, or empty, matches no entry: key 0.
  for (const char* name : names) keys.push_back(std::strlen(name) <= kNameSize ? NameKey(name) : 0);
  // The last entry of each name: its index, or none.
  constexpr std::uint64_t kNone = ~std::uint64_t{0};
  std::vector<std::uint64_t> last(names.size(), kNone);
  const std::size_t batch = static_cast<std::size_t>(std::min<std::uint64_t>(lump_count_, kEntriesPerRead));
  auto entries = std::make_unique_for_overwrite<char[]>(batch * kEntrySize);
  for (std::uint64_t first = 0; first < lump_count_; first += batch) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(batch, lump_count_ - first));
    if (!file_.ReadAt(directory_offset_ + first * kEntrySize, entries.get(), n * kEntrySize)) {
      // One failed batch spoils every result, even for names already seen, because a later entry
      // of the same name might lie in the part that was not read.
      for (WadFound& f : *found) f.status = WadStatus::kUnreadable;
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t key = NameKey(entries.get() + i * kEntrySize + 8);
      // A later match overwrites an earlier one, also across batches, so the last entry of a name
      // wins.
      for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k] == key && keys[k] != 0) last[k] = first + i;
    }
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (last[k] == kNone) continue;
    char entry[kEntrySize];
    // Only the index was kept and later batches reuse the buffer, so the entry is read again. A
    // failure here affects this name alone.
    if (!file_.ReadAt(directory_offset_ + last[k] * kEntrySize, entry, sizeof entry)) {
      (*found)[k].status = WadStatus::kUnreadable;
      continue;
    }
    (*found)[k].status = CheckLump(entry, &(*found)[k].lump, &(*found)[k].problem);
  }
}

WadStatus WadFile::CheckLump(const char* entry, WadLump* lump, std::string* problem) const {
  lump->name = EntryName(entry);
  const std::int32_t found_offset = LittleEndian32(entry);
  const std::int32_t found_size = LittleEndian32(entry + 4);
  if (found_offset < 0 || found_size < 0) {
    *problem = StringPrintf("lump %s has a negative %s (%d)", lump->name.c_str(), found_offset < 0 ? "offset" : "size",
                            found_offset < 0 ? found_offset : found_size);
    return WadStatus::kDamaged;
  }
  lump->offset = static_cast<std::uint64_t>(found_offset);
  lump->size = static_cast<std::uint64_t>(found_size);
  // Both values are below 2^31, so the sum cannot overflow. An empty lump may sit right at the
  // end: offset 100 with size 0 passes in a file of 100 bytes.
  if (lump->offset + lump->size > file_.size()) {
    *problem = StringPrintf("lump %s (%d bytes at offset %d) lies outside the file of %llu bytes",
                            lump->name.c_str(), found_size, found_offset,
                            static_cast<unsigned long long>(file_.size()));
    return WadStatus::kDamaged;
  }
  return WadStatus::kOk;
}

bool WadFile::Read(const WadLump& lump, char* to) const {
  return file_.ReadAt(lump.offset, to, static_cast<std::size_t>(lump.size));
}

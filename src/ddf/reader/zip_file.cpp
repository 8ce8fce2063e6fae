/*
 * Finds definition files in a ZIP package and unpacks them into memory. Open locates the central
 * directory through FindDirectory, walks its records through a Window and keeps the entries that
 * lie shallow enough to be looked up, along with the single top folder if all entries share one.
 * FindDefinition searches those entries in a fixed order of folders and returns a pointer into the
 * list, which the next Open clears. Read checks the chosen entry against its local header, then
 * copies or inflates it and hands the text over only once size and CRC-32 agree.
 */
#include "ddf/reader/zip_file.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>

#include "support/console.h"

namespace {

// Signatures are written as Le32 reads them: the bytes 'P', 'K', 3, 4 at the start of a local
// header give 0x04034b50.
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
// These sizes cover only the fixed part of each record. Names, extra fields and comments follow it
// with lengths stated inside the fixed part.
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kMaxComment = 0xffff;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kEncrypted = 1 << 0;
constexpr std::uint16_t kDataDescriptor = 1 << 3;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// A 32-bit or 16-bit field holding its largest value says that the real number is in a ZIP64
// structure.
constexpr std::uint32_t kMax32 = 0xffffffff;
constexpr std::uint16_t kMax16 = 0xffff;
// The central directory is read in windows of this size.
constexpr std::size_t kWindow = std::size_t{1} << 20;
// Compressed data is read in chunks of this size.
constexpr std::size_t kChunk = 65536;

std::uint16_t Le16(const char* p) {
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the higher
  // bits.
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t Le32(const char* p) {
  return static_cast<std::uint32_t>(Le16(p)) | static_cast<std::uint32_t>(Le16(p + 2)) << 16;
}

std::uint64_t Le64(const char* p) {
  return static_cast<std::uint64_t>(Le32(p)) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
}

unsigned long long Ull(std::uint64_t n) { return static_cast<unsigned long long>(n); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Replaces the fields that hold their largest value by the 64-bit values of
// the ZIP64 extra field, in their fixed order; false when the extra field
// does not hold them all.
bool TakeZip64Values(std::string_view extra, std::uint64_t* const fields[], std::size_t count) {
  std::size_t wanted = 0;
  // Only fields at the marker value have a place in the extra field. With size and offset marked
  // but the packed size given as 100, two values are wanted: the first 8 bytes are the size and
  // the next 8 the offset.
  for (std::size_t i = 0; i < count; ++i) wanted += *fields[i] == kMax32;
  if (wanted == 0) return true;
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint16_t id = Le16(extra.data() + at);
    const std::size_t length = Le16(extra.data() + at + 2);
    const std::size_t start = at + 4;
    // The loop condition guarantees that `start` is at most extra.size(), so the subtraction
    // cannot wrap. A block that claims more bytes than are left makes the whole extra field
    // unusable.
    if (length > extra.size() - start) return false;
    if (id == kZip64ExtraId) {
      // Checked before the first field is replaced, so a block that is too short leaves all the
      // fields as they were.
      if (length < wanted * 8) return false;
      std::size_t next = start;
      for (std::size_t i = 0; i < count; ++i) {
        if (*fields[i] != kMax32) continue;
        *fields[i] = Le64(extra.data() + next);
        next += 8;
      }
      return true;
    }
    // Blocks with other ids are stepped over by their stated length, since the ZIP64 block need
    // not come first.
    at = start + length;
  }
  return false;
}

// Reads a range of the file front to back through one window, so that a
// central directory of any size costs a window of memory.
class Window {
 public:
  explicit Window(const InputFile& file) : file_(file) {}
  // The `length` bytes at `offset`, which lie in the file; none when
  // reading fails.
  const char* At(std::uint64_t offset, std::size_t length) {
    // A request wholly inside the loaded window costs no read. The returned pointer holds only
    // until a later call reloads the window, as that reuses or replaces the buffer.
    if (offset >= start_ && offset - start_ + length <= filled_) return buffer_.get() + (offset - start_);
    // Loads a full window from `offset` on, less near the end of the file, and more only if a
    // single request is longer than a window. `offset` must not exceed the file size, or the
    // subtraction would wrap.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max(kWindow, length), file_.size() - offset));
    if (!buffer_ || want > capacity_) {
      buffer_ = std::make_unique_for_overwrite<char[]>(want);
      capacity_ = want;
    }
    // Marks the window empty before reading, so that after a failed read no later call is served
    // from a buffer that may be half overwritten.
    filled_ = 0;
    if (!file_.ReadAt(offset, buffer_.get(), want)) return nullptr;
    start_ = offset;
    filled_ = want;
    return buffer_.get();
  }

 private:
  const InputFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::uint64_t start_ = 0;
  std::size_t filled_ = 0;
};

// How many folders deep a path lies, a trailing '/' not counted.
std::size_t Depth(std::string_view name) {
  // "ddf/" counts as depth 0, like a file at the root, and "mymod/ddf/sounds.ddf" as depth 2.
  if (name.ends_with('/')) name.remove_suffix(1);
  return static_cast<std::size_t>(std::count(name.begin(), name.end(), '/'));
}

// Whether the central directory's attributes leave the entry a regular
// file: neither the MS-DOS directory bit nor, from a Unix host, another
// file type (a directory, a symlink stored by zip -y).
bool IsRegular(std::uint16_t made_by, std::uint32_t attributes) {
  constexpr std::uint16_t kUnixHost = 3;
  constexpr std::uint32_t kDosDirectory = 0x10;
  constexpr std::uint32_t kTypeMask = 0170000, kRegularType = 0100000;
  if (attributes & kDosDirectory) return false;
  // A Unix host keeps the file mode in the upper 16 bits. A symlink with mode 0120777 masks to
  // 0120000 and is refused; a type of 0 means that the tool stored none and passes. For other
  // hosts these bits are not consulted.
  const std::uint32_t type = (attributes >> 16) & kTypeMask;
  return (made_by >> 8) != kUnixHost || type == 0 || type == kRegularType;
}

// The names of the compression methods other tools use, for the message.
struct MethodRow {
  std::uint16_t method;
  const char* name;
};
constexpr MethodRow kMethods[] = {
    {1, "shrunk"},     {6, "imploded"}, {9, "deflate64"}, {12, "bzip2"}, {14, "LZMA"},
    {93, "Zstandard"}, {95, "xz"},      {98, "PPMd"},     {99, "AES"},
};

const char* MethodName(std::uint16_t method) {
  for (const MethodRow& row : kMethods)
    if (row.method == method) return row.name;
  return "unknown";
}

// Ends an inflate stream however reading it ends.
struct InflateEnd {
  void operator()(z_stream* z) const { inflateEnd(z); }
};

}  // namespace

ZipStatus ZipFile::FindDirectory(Directory* directory, std::string* problem) const {
  const std::uint64_t size = file_.size();
  auto damaged = [problem](std::string what) {
    *problem = std::move(what);
    return ZipStatus::kDamaged;
  };
  if (size < kEndSize) return damaged(StringPrintf("cut short: %llu bytes, too few for its end record", Ull(size)));

  // The end record closes the file; a comment of up to 64 KiB may follow its
  // fixed part. Searched from the end, so a comment holding the signature
  // is passed over when its length does not reach the end exactly.
  const std::size_t tail_size = static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndSize + kMaxComment));
  auto tail = std::make_unique_for_overwrite<char[]>(tail_size);
  if (!file_.ReadAt(size - tail_size, tail.get(), tail_size)) return ZipStatus::kUnreadable;
  const char* end = nullptr;
  bool cut = false;
  // Starts at tail_size - kEndSize, the last place where a record fits, and goes down to 0
  // inclusive. Testing before the decrement keeps the unsigned index from wrapping inside the
  // loop, and the size check above keeps the start from being negative.
  for (std::size_t at = tail_size - kEndSize + 1; at-- > 0;) {
    if (Le32(tail.get() + at) != kEndSignature) continue;
    // The comment length is the last field of the fixed part. A comment of 5 bytes makes a record
    // of 27, which must end exactly where the file ends.
    const std::size_t record = kEndSize + Le16(tail.get() + at + 20);
    if (at + record == tail_size) {
      end = tail.get() + at;
      break;
    }
    // A record that would run past the end of the file hints at a truncated package. This only
    // chooses the message, since a signature further to the front may still fit.
    cut = cut || at + record > tail_size;
  }
  if (!end) {
    return damaged(cut ? "cut short: its end record states a comment longer than the rest of the file"
                       : "no end record (end of central directory) at its end");
  }
  // `end` points into the tail, so its position there is added to the place where the tail begins
  // in the file.
  const std::uint64_t end_offset = size - tail_size + static_cast<std::uint64_t>(end - tail.get());
  std::uint64_t disk = Le16(end + 4), directory_disk = Le16(end + 6), disk_entries = Le16(end + 8);
  directory->count = Le16(end + 10);
  directory->size = Le32(end + 12);
  directory->offset = Le32(end + 16);
  // The directory has to end before whichever end record describes it. This limit moves forward if
  // a ZIP64 record takes over below.
  std::uint64_t directory_end = end_offset;

  // A field at its largest value stands for the ZIP64 end record, which the
  // locator right before the end record points to.
  const bool zip64 = disk == kMax16 || directory_disk == kMax16 || disk_entries == kMax16 ||
                     directory->count == kMax16 || directory->size == kMax32 || directory->offset == kMax32;
  // Filled with zeros so that the signature test below fails when no locator is read. A package
  // that really has 65535 entries and no locator thus keeps the values of its plain end record.
  char locator[kZip64LocatorSize] = {};
  const std::uint64_t locator_offset = end_offset - std::min<std::uint64_t>(end_offset, kZip64LocatorSize);
  if (zip64 && end_offset >= kZip64LocatorSize && !file_.ReadAt(locator_offset, locator, sizeof locator))
    return ZipStatus::kUnreadable;
  if (Le32(locator) == kZip64LocatorSignature) {
    const std::uint64_t record_offset = Le64(locator + 8);
    // The first comparison protects the subtraction in the second from wrapping. Together they
    // require all 56 fixed bytes of the record to lie before the locator.
    if (record_offset > locator_offset || locator_offset - record_offset < kZip64EndSize) {
      return damaged(StringPrintf("its ZIP64 end record (at offset %llu) lies outside the file before its end record",
                                  Ull(record_offset)));
    }
    char record[kZip64EndSize];
    if (!file_.ReadAt(record_offset, record, sizeof record)) return ZipStatus::kUnreadable;
    if (Le32(record) != kZip64EndSignature)
      return damaged(StringPrintf("no ZIP64 end record at offset %llu", Ull(record_offset)));
    // The ZIP64 record replaces all six values, including those that were not at their largest
    // value in the plain record.
    disk = Le32(record + 16);
    directory_disk = Le32(record + 20);
    disk_entries = Le64(record + 24);
    directory->count = Le64(record + 32);
    directory->size = Le64(record + 40);
    directory->offset = Le64(record + 48);
    directory_end = record_offset;
  }
  if (disk != 0 || directory_disk != 0 || disk_entries != directory->count)
    return damaged("it is one part of a package split over several files");
  // Compares by subtraction because offset and size can be any 64-bit values and their sum could
  // wrap. Once this passes, adding them is fine, as the next check does.
  if (directory->offset > size || directory->size > size - directory->offset) {
    return damaged(StringPrintf("its central directory (%llu bytes at offset %llu) lies outside the file of %llu bytes",
                                Ull(directory->size), Ull(directory->offset), Ull(size)));
  }
  if (directory->offset + directory->size > directory_end) {
    return damaged(StringPrintf("its central directory (%llu bytes at offset %llu) runs into its end record at %llu",
                                Ull(directory->size), Ull(directory->offset), Ull(directory_end)));
  }
  // Each entry takes at least 46 bytes, so a directory of 100 bytes can hold 2 at most. This
  // bounds the loop in Open by the file's real size instead of by a number the file states.
  if (directory->count > directory->size / kCentralSize) {
    return damaged(
        StringPrintf("its end record states %llu entries, more than its central directory of %llu bytes "
                     "holds",
                     Ull(directory->count), Ull(directory->size)));
  }
  return ZipStatus::kOk;
}

ZipStatus ZipFile::Open(const std::string& path, std::string* problem) {
  entries_.clear();
  top_folder_.clear();
  if (file_.Open(path) != InputStatus::kOk) return ZipStatus::kUnreadable;
  char magic[4];
  const long long got = file_.ReadSome(0, magic, sizeof magic);
  if (got < 0) return ZipStatus::kUnreadable;
  // A package begins with a local header, or directly with the end record when it has no entries.
  // Other first bytes are kNotZip, which is kept apart from a package that is damaged.
  if (got < 4 || (Le32(magic) != kLocalSignature && Le32(magic) != kEndSignature)) return ZipStatus::kNotZip;
  Directory directory;
  if (ZipStatus status = FindDirectory(&directory, problem); status != ZipStatus::kOk) return status;

  Window window(file_);
  const std::uint64_t directory_end = directory.offset + directory.size;
  std::uint64_t at = directory.offset;
  bool one_folder = directory.count > 0;
  for (std::uint64_t i = 0; i < directory.count; ++i) {
    auto damaged = [&] {
      *problem = StringPrintf("its central directory is damaged at entry %llu of %llu (offset %llu)", Ull(i + 1),
                              Ull(directory.count), Ull(at));
      return ZipStatus::kDamaged;
    };
    // `at` advances only over records already found to fit, so it never passes directory_end and
    // the subtraction cannot wrap.
    if (directory_end - at < kCentralSize) return damaged();
    const char* fixed = window.At(at, kCentralSize);
    if (!fixed) return ZipStatus::kUnreadable;
    if (Le32(fixed) != kCentralSignature) return damaged();
    const std::size_t name_size = Le16(fixed + 28), extra_size = Le16(fixed + 30), comment_size = Le16(fixed + 32);
    const std::size_t record = kCentralSize + name_size + extra_size + comment_size;
    if (directory_end - at < record) return damaged();
    // Asks again for the whole record now that its length is known. This call may reload the
    // window and invalidate `fixed`, so only `p` is used from here on.
    const char* p = window.At(at, record);
    if (!p) return ZipStatus::kUnreadable;

    ZipEntry entry;
    entry.name.assign(p + kCentralSize, name_size);
    entry.flags = Le16(p + 8);
    entry.method = Le16(p + 10);
    entry.crc = Le32(p + 16);
    entry.packed_size = Le32(p + 20);
    entry.size = Le32(p + 24);
    entry.local_offset = Le32(p + 42);
    entry.regular = IsRegular(Le16(p + 4), Le32(p + 38)) && !entry.name.ends_with('/');
    // The order is that of the ZIP64 extra field: unpacked size, packed size, local header offset.
    // Changing it would assign the 64-bit values to the wrong fields.
    std::uint64_t* fields[] = {&entry.size, &entry.packed_size, &entry.local_offset};
    if (!TakeZip64Values(std::string_view(p + kCentralSize + name_size, extra_size), fields, 3)) {
      *problem = StringPrintf("entry %s: its ZIP64 sizes are missing", entry.name.c_str());
      return ZipStatus::kDamaged;
    }
    at += record;

    // "mymod/..." for every entry, as zipping the folder mymod makes.
    const std::size_t slash = entry.name.find('/');
    // One entry at the root, such as "readme.txt", is enough to rule out a common top folder.
    if (slash == std::string::npos) {
      one_folder = false;
    } else if (one_folder) {
      // The view keeps the '/', so "mymod/" does not match "mymod2/". It points into entry.name
      // and must therefore be used before the entry is moved away below.
      const std::string_view folder(entry.name.data(), slash + 1);
      if (top_folder_.empty())
        top_folder_ = folder;
      else if (folder != top_folder_)
        one_folder = false;
    }
    // The deepest place FindDefinition looks in is "top/ddf/file", which is depth 2. Deeper
    // entries are dropped to save memory, but only after they have counted for the top folder
    // above.
    if (Depth(entry.name) <= 2) entries_.push_back(std::move(entry));
  }
  // `top_folder_` may still hold the first folder seen when a later entry broke the rule. Empty is
  // what tells FindDefinition not to search there.
  if (!one_folder) top_folder_.clear();
  return ZipStatus::kOk;
}

const ZipEntry* ZipFile::FindIn(std::string_view folder, std::string_view file_name) const {
  const ZipEntry* exact = nullptr;
  const ZipEntry* folded = nullptr;
  for (const ZipEntry& entry : entries_) {
    const std::string_view name = entry.name;
    // The folder must match in exact case, since callers pass it as the package spells it; only
    // the file name is compared ignoring case.
    if (!name.starts_with(folder) || !EqualIgnoringCase(name.substr(folder.size()), file_name)) continue;
    // Of entries with the same name the last counts, as extracting the
    // package would leave it.
    if (name.substr(folder.size()) == file_name)
      exact = &entry;
    else if (!folded || name <= std::string_view(folded->name))
      folded = &entry;
  }
  // An exact spelling beats the others wherever it stands. Without one, the smallest name in byte
  // order wins: asked for "a.ddf", "A.ddf" is taken over "a.DDF", whatever their order in the
  // package.
  return exact ? exact : folded;
}

std::string ZipFile::DdfFolderIn(std::string_view folder) const {
  constexpr std::string_view kDdf = "ddf";
  std::string_view best;
  for (const ZipEntry& entry : entries_) {
    std::string_view name = entry.name;
    if (!name.starts_with(folder)) continue;
    name.remove_prefix(folder.size());
    const std::size_t slash = name.find('/');
    // Any entry below the folder reveals it, as does an entry for the folder itself, so a package
    // without folder entries works too.
    if (slash == std::string_view::npos || !EqualIgnoringCase(name.substr(0, slash), kDdf)) continue;
    const std::string_view found = name.substr(0, slash);
    // The exact spelling ends the search at once. Otherwise `best` settles on the smallest
    // spelling, so "DDF" is chosen over "Ddf" regardless of the order of entries.
    if (found == kDdf) return std::string(folder) + "ddf/";
    if (best.empty() || found < best) best = found;
  }
  // The result ends in '/' so that it can serve directly as the prefix for FindIn; empty means
  // that there is no such folder.
  return best.empty() ? std::string() : std::string(folder) + std::string(best) + '/';
}

const ZipEntry* ZipFile::FindDefinition(std::string_view file_name) const {
  // The search goes from the root to its ddf folder, then to the common top folder and the ddf
  // folder inside that. The first hit wins, so a file at the root hides one of the same name
  // further down.
  if (const ZipEntry* entry = FindIn("", file_name)) return entry;
  const std::string ddf = DdfFolderIn("");
  if (!ddf.empty()) {
    if (const ZipEntry* entry = FindIn(ddf, file_name)) return entry;
  }
  if (top_folder_.empty()) return nullptr;
  if (const ZipEntry* entry = FindIn(top_folder_, file_name)) return entry;
  const std::string inner = DdfFolderIn(top_folder_);
  return inner.empty() ? nullptr : FindIn(inner, file_name);
}

ZipStatus ZipFile::CheckLocalHeader(const ZipEntry& entry, std::uint64_t* data_offset, std::string* problem) const {
  const std::uint64_t size = file_.size();
  auto damaged = [&](const char* what) {
    *problem = StringPrintf("entry %s: %s", entry.name.c_str(), what);
    return ZipStatus::kDamaged;
  };
  // Testing the offset first keeps the subtraction from wrapping when the central directory points
  // beyond the file.
  if (entry.local_offset > size || size - entry.local_offset < kLocalSize) {
    *problem = StringPrintf("cut short: entry %s: its local header at offset %llu lies past the end of the file",
                            entry.name.c_str(), Ull(entry.local_offset));
    return ZipStatus::kDamaged;
  }
  char fixed[kLocalSize];
  if (!file_.ReadAt(entry.local_offset, fixed, sizeof fixed)) return ZipStatus::kUnreadable;
  if (Le32(fixed) != kLocalSignature) return damaged("no local header where the central directory puts it");
  const std::size_t name_size = Le16(fixed + 26), extra_size = Le16(fixed + 28);
  // The local header has its own extra field, whose length may differ from the one in the central
  // directory. The start of the data can therefore be computed only from here.
  const std::uint64_t header_end = entry.local_offset + kLocalSize + name_size + extra_size;
  if (header_end > size) {
    *problem = StringPrintf("cut short: entry %s: its local header runs past the end of the file", entry.name.c_str());
    return ZipStatus::kDamaged;
  }
  // Name and extra field are adjacent in the file, so one read fetches both; the extra field
  // begins at name_size in the buffer.
  auto names = std::make_unique_for_overwrite<char[]>(name_size + extra_size);
  if (!file_.ReadAt(entry.local_offset + kLocalSize, names.get(), name_size + extra_size))
    return ZipStatus::kUnreadable;
  const std::uint16_t flags = Le16(fixed + 6);
  if (std::string_view(names.get(), name_size) != entry.name)
    return damaged("its local header names another file than the central directory");
  // Read picks the decoder from the central directory's method and flags, so the local header has
  // to agree on them.
  if (Le16(fixed + 8) != entry.method || (flags & kEncrypted) != (entry.flags & kEncrypted))
    return damaged("its local header states another method than the central directory");
  // With a data descriptor, the local header may leave CRC and sizes 0.
  if (!(flags & kDataDescriptor)) {
    // The same order as in the central directory, unpacked before packed, although the fixed
    // header stores the packed size first, at 18, and the unpacked size at 22.
    std::uint64_t local_size = Le32(fixed + 22), local_packed = Le32(fixed + 18);
    std::uint64_t* fields[] = {&local_size, &local_packed};
    if (!TakeZip64Values(std::string_view(names.get() + name_size, extra_size), fields, 2))
      return damaged("its local header lacks its ZIP64 sizes");
    if (Le32(fixed + 14) != entry.crc)
      return damaged("its local header states another CRC-32 than the central directory");
    if (local_size != entry.size || local_packed != entry.packed_size)
      return damaged("its local header states other sizes than the central directory");
  }
  // header_end was found to be at most `size`, so the subtraction cannot wrap.
  if (entry.packed_size > size - header_end) {
    *problem =
        StringPrintf("cut short: entry %s (%llu bytes at offset %llu) runs past the end of the file of %llu bytes",
                     entry.name.c_str(), Ull(entry.packed_size), Ull(header_end), Ull(size));
    return ZipStatus::kDamaged;
  }
  *data_offset = header_end;
  return ZipStatus::kOk;
}

ZipStatus ZipFile::Read(const ZipEntry& entry, std::size_t limit, InputText* text, std::string* problem) const {
  // Emptied first and filled only at the very end, so every failure leaves the caller with no text
  // rather than part of one.
  text->data.reset();
  text->length = 0;
  if (!entry.regular) return ZipStatus::kNotRegular;
  if (entry.flags & kEncrypted) {
    *problem = "it is encrypted";
    return ZipStatus::kUnsupported;
  }
  if (entry.method != kStored && entry.method != kDeflated) {
    *problem = StringPrintf("it is compressed with method %u (%s); only stored and deflated entries can be read",
                            entry.method, MethodName(entry.method));
    return ZipStatus::kUnsupported;
  }
  auto damaged = [&](std::string what) {
    *problem = StringPrintf("entry %s: %s", entry.name.c_str(), what.c_str());
    return ZipStatus::kDamaged;
  };
  // Checked before the buffer is allocated, so the memory used stays within the caller's limit
  // whatever size the entry states.
  if (entry.size > limit)
    return damaged(StringPrintf("it states %llu bytes, over the limit of %llu", Ull(entry.size), Ull(limit)));
  std::uint64_t data_offset = 0;
  if (ZipStatus status = CheckLocalHeader(entry, &data_offset, problem); status != ZipStatus::kOk) return status;

  const std::size_t size = static_cast<std::size_t>(entry.size);
  // One byte more than stated: the zero byte after the text, and room to
  // see that an entry inflates to more than it states.
  auto data = std::make_unique_for_overwrite<char[]>(size + 1);
  if (entry.method == kStored) {
    // Stored data is copied unchanged, so both sizes must be equal.
    if (entry.packed_size != entry.size) {
      return damaged(StringPrintf("it is stored, yet states %llu bytes packed and %llu unpacked",
                                  Ull(entry.packed_size), Ull(entry.size)));
    }
    if (!file_.ReadAt(data_offset, data.get(), size)) return ZipStatus::kUnreadable;
  } else {
    // The output never grows beyond the stated size and the input beyond
    // the stated packed size, so a deflate bomb costs what it declares.
    z_stream stream{};
    // Negative window bits select raw deflate, because a ZIP entry carries no zlib header or
    // checksum around its data.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    // Set up only after inflateInit2 has succeeded, so that each return and throw below releases
    // the stream's memory.
    std::unique_ptr<z_stream, InflateEnd> end_stream(&stream);
    stream.next_out = reinterpret_cast<Bytef*>(data.get());
    stream.avail_out = static_cast<uInt>(size + 1);
    char chunk[kChunk];
    std::uint64_t left = entry.packed_size, offset = data_offset;
    for (;;) {
      if (stream.avail_in == 0) {
        // The output still had room after the last call, so inflate stopped for want of input.
        // With no packed bytes left, the stream can never reach its end.
        if (left == 0) return damaged("its compressed data ends early");
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof chunk));
        if (!file_.ReadAt(offset, chunk, n)) return ZipStatus::kUnreadable;
        offset += n;
        left -= n;
        stream.next_in = reinterpret_cast<Bytef*>(chunk);
        stream.avail_in = static_cast<uInt>(n);
      }
      const int result = inflate(&stream, Z_NO_FLUSH);
      // For a stated size of 10 there is room for 11 bytes. A correct entry leaves one unused, so
      // a full buffer proves that the entry is too long, even if the stream ended in the same
      // call.
      if (stream.avail_out == 0)
        return damaged(StringPrintf("it inflates to more than the %llu bytes it states", Ull(size)));
      if (result == Z_STREAM_END) break;
      if (result == Z_MEM_ERROR) throw std::bad_alloc();
      // Z_BUF_ERROR only means that this call could make no progress, and the next round supplies
      // more input. The message is optional in zlib, hence the fallback text.
      if (result != Z_OK && result != Z_BUF_ERROR) {
        return damaged(StringPrintf("its compressed data is damaged (%s)", stream.msg ? stream.msg : "zlib error"));
      }
    }
    // Catches a stream that ends properly but too soon: with 10 bytes stated and 3 of the 11 left
    // free, 8 were produced.
    const std::size_t produced = size + 1 - stream.avail_out;
    if (produced != size)
      return damaged(StringPrintf("it inflates to %llu bytes, not the %llu it states", Ull(produced), Ull(size)));
  }
  // Computed over the unpacked bytes for both methods and without the spare byte at the end, which
  // is not part of the entry.
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.get()), size));
  if (crc != entry.crc) return damaged(StringPrintf("its CRC-32 is %08x, not the %08x it states", crc, entry.crc));
  // The spare byte now becomes the terminator, as DDF_ReadText demands a zero at text[length]. The
  // length handed out does not count it.
  data[size] = '\0';
  text->data = std::move(data);
  text->length = size;
  return ZipStatus::kOk;
}

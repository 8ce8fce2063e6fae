// A ZIP package (.zip, .pk3, .epk) as a source of definition files. Opening
// reads the end record (with its ZIP64 form) and the central directory;
// an entry's local header and data are read only when the entry itself is
// read. Stored and deflated entries are read, with or without data
// descriptors; the bytes of an entry are checked against the sizes and the
// CRC-32 the central directory states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/input_file.h"

enum class ZipStatus {
  kOk,
  kNotZip,       // does not begin with a local header or an end record
  kDamaged,      // the package contradicts itself or lies outside the file
  kUnsupported,  // an entry encrypted or compressed in another way
  kNotRegular,   // an entry that is a directory or a symlink
  kUnreadable,   // opening or reading the file failed
};

// One entry of the central directory.
struct ZipEntry {
  std::string name;  // the path as stored
  std::uint64_t local_offset = 0;
  std::uint64_t packed_size = 0;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  bool regular = true;  // not a directory or a symlink
};

class ZipFile {
 public:
  // Opens `path` and reads its central directory. On kDamaged, `problem`
  // says what is wrong.
  ZipStatus Open(const std::string& path, std::string* problem);

  // The entry of the file `file_name` (as "things.ddf"): at the root of the
  // package; else in its top-level folder ddf/; else, when every entry lies
  // in one top-level folder, in that folder or in its ddf/. Names and
  // folders are compared ignoring letter case: the entry of exactly that
  // name first, else the first in byte order. None when there is none.
  const ZipEntry* FindDefinition(std::string_view file_name) const;

  // Reads the whole entry into `text`, which it may not make larger than
  // `limit` bytes. On kDamaged and kUnsupported, `problem` says why.
  ZipStatus Read(const ZipEntry& entry, std::size_t limit, InputText* text, std::string* problem) const;

 private:
  // Where the central directory lies and how many entries it holds.
  struct Directory {
    std::uint64_t count = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
  };
  // Reads the end record (and its ZIP64 form) and checks that the central
  // directory lies before it.
  ZipStatus FindDirectory(Directory* directory, std::string* problem) const;
  const ZipEntry* FindIn(std::string_view folder, std::string_view file_name) const;
  std::string DdfFolderIn(std::string_view folder) const;
  ZipStatus CheckLocalHeader(const ZipEntry& entry, std::uint64_t* data_offset, std::string* problem) const;

  InputFile file_;
  // The entries that can hold a definition file (at most three levels
  // deep), and the folders on the way to them, in central-directory order.
  std::vector<ZipEntry> entries_;
  // The top-level folder that every entry lies in, with its '/'; empty when
  // the entries lie in several, or at the root.
  std::string top_folder_;
};

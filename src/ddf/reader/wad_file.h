// A WAD file as a source of definition lumps: its 12-byte header ("IWAD" or
// "PWAD", the lump count and the directory offset, little-endian) and its
// directory of 16-byte entries (offset, size, an 8-byte name). Only the
// header is read when the file is opened; the directory is read in pieces
// when lumps are looked up, once for all the names asked for together, and
// a lump's bytes only when it is read, so a game WAD of hundreds of MB costs
// little more than one reading of its directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/input_file.h"

enum class WadStatus {
  kOk,
  kMissing,     // no such file
  kNotRegular,  // a directory, FIFO, device or socket
  kUnreadable,  // opening or reading failed
  kNotWad,      // a regular file that does not begin with IWAD or PWAD
  kDamaged,     // a WAD whose header, directory or lump lies outside the file
};

struct WadLump {
  std::string name;  // as the directory writes it
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// What looking up one name found.
struct WadFound {
  WadStatus status = WadStatus::kMissing;
  WadLump lump;
  std::string problem;  // for kDamaged
};

class WadFile {
 public:
  // Opens `path` and checks its header: the lump count and directory offset
  // are not negative and the whole directory lies inside the file. On
  // kDamaged, `problem` says what is wrong.
  WadStatus Open(const std::string& path, std::string* problem);

  // Finds the last lump of the directory whose name equals `name` ignoring
  // letter case. kMissing when there is none; kDamaged (with `problem`) when
  // the lump found lies outside the file; kUnreadable when the directory
  // cannot be read.
  WadStatus Find(const char* name, WadLump* lump, std::string* problem) const;
  // The same for every name of `names` in one reading of the directory:
  // `found` gets one result per name, in their order.
  void FindAll(std::span<const char* const> names, std::vector<WadFound>* found) const;

  // Reads the whole lump into `to` (lump.size bytes).
  [[nodiscard]] bool Read(const WadLump& lump, char* to) const;

 private:
  // Checks the directory entry of a lump that was found and fills `lump`.
  WadStatus CheckLump(const char* entry, WadLump* lump, std::string* problem) const;

  InputFile file_;
  std::uint64_t lump_count_ = 0;
  std::uint64_t directory_offset_ = 0;
};

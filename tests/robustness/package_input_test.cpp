// ZIP packages given for a pass of the example game, damaged in every way
// their records allow, built here byte by byte so that each case states
// what one field says: each run stops with its one message, exit code 1,
// and the earlier outputs stay as they were. Faults of the package as a
// whole stop the run before the pass prints anything; faults of an entry
// when that entry is read, as for WAD lumps.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ddf/types/definition_types.h"
#include "kiln_test_util.h"
#include "robustness/example_game.h"
#include "robustness/round_trip.h"
#include "support/console.h"

namespace {

using kiln_test::ConversionResult;
using kiln_test::ExampleGame;

// The fields that the local header and the central directory both hold.
enum class Field { kFlags, kMethod, kCrc, kPacked, kSize };

// Indexed by the order of Field, so a new field needs its place in the enum and in both tables.
// kCrc, for example, has index 2 and lies at byte 14 of the local header.
std::size_t LocalAt(Field field) {
  constexpr std::size_t kAt[] = {6, 8, 14, 18, 22};
  return kAt[static_cast<int>(field)];
}
// The central header has one more two-byte version field near its start, so each of these fields
// lies two bytes later than in the local header: the CRC at 16 instead of 14.
std::size_t CentralAt(Field field) {
  constexpr std::size_t kAt[] = {8, 10, 16, 20, 24};
  return kAt[static_cast<int>(field)];
}
// Flags and method take two bytes, the other three fields four. A wrong width would overwrite the
// neighbouring field or leave half of the old value.
bool IsShort(Field field) { return field == Field::kFlags || field == Field::kMethod; }

// The lowest `bytes` bytes of the value, least significant first, as ZIP stores its numbers:
// Le(20, 2) gives 14 00 in hexadecimal. Higher bytes are dropped without a check, so the caller
// picks a width that fits.
std::string Le(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

std::string Deflate(const std::string& text) {
  // Negative window bits make zlib write raw deflate data without its own header and checksum,
  // which is the form a ZIP entry holds.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives enough room to finish in a single deflate call, which is why anything but
  // Z_STREAM_END is a failure; the string is cut to the real length afterwards.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::uint32_t Crc(const std::string& text) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// A package of one entry, things.ddf, and where its records lie.
struct Package {
  // The offsets below describe the bytes as MakePackage laid them out. Edits to `bytes` do not
  // move them, so a change that inserts something has to adjust them itself, as AddNamelessEntry
  // does with `end`.
  std::string bytes;
  std::size_t local = 0, data = 0, central = 0, end = 0;
  // Both stay 0 in a package without ZIP64 records, where using them would hit the local header
  // instead.
  std::size_t zip64_end = 0, locator = 0;  // with the ZIP64 records only
  std::uint32_t crc = 0;

  // Replaces as many bytes as it writes, so inside the package no record moves. A position past
  // the end of `bytes` makes replace throw.
  void Put(std::size_t at, std::uint64_t value, int width) { bytes.replace(at, width, Le(value, width)); }
  void Local(Field field, std::uint32_t value) { Put(local + LocalAt(field), value, IsShort(field) ? 2 : 4); }
  void Central(Field field, std::uint32_t value) { Put(central + CentralAt(field), value, IsShort(field) ? 2 : 4); }
  // What both headers state.
  void Both(Field field, std::uint32_t value) {
    // With both headers in agreement the reader's comparison of the two finds nothing, and the
    // fault has to be found by a later check.
    Local(field, value);
    Central(field, value);
  }
};

// Lays the records out in file order and notes where each begins. The local header takes 30 bytes
// plus the 10 of the name, so the data starts at 40; the central directory takes 46 + 10 = 56
// bytes and the end record 22. A stored empty entry thus makes 40 + 0 + 56 + 22 = 118 bytes.
Package MakePackage(const std::string& text, bool deflated, bool zip64) {
  const std::string name = "things.ddf";
  const std::string data = deflated ? Deflate(text) : text;
  Package p;
  p.crc = Crc(text);
  // CRC, packed size and unpacked size stand in this order in both headers. The CRC is that of the
  // uncompressed text, also for a deflated entry.
  auto sizes = [&] { return Le(p.crc, 4) + Le(data.size(), 4) + Le(text.size(), 4); };
  // ZIP numbers the methods 8 for deflate and 0 for stored; for a stored entry the packed and
  // unpacked sizes come out equal.
  const std::uint16_t method = deflated ? 8 : 0;
  p.bytes = Le(0x04034b50, 4) + Le(20, 2) + Le(0, 2) + Le(method, 2) + Le(0, 4) + sizes() + Le(name.size(), 2) +
            Le(0, 2) + name;
  p.data = p.bytes.size();
  p.bytes += data;
  p.central = p.bytes.size();
  // The last field before the name is the offset of the local header, 0 here as it opens the file.
  // It lies 42 bytes into the entry, where tests below redirect it. The octal 0100644 is a Unix
  // mode, a regular file, kept in the upper half of the external attributes.
  p.bytes += Le(0x02014b50, 4) + Le(0x031e, 2) + Le(20, 2) + Le(0, 2) + Le(method, 2) + Le(0, 4) + sizes() +
             Le(name.size(), 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0100644u << 16, 4) + Le(0, 4) + name;
  const std::size_t directory_size = p.bytes.size() - p.central;
  std::uint64_t offset_in_end = p.central;
  if (zip64) {
    p.zip64_end = p.bytes.size();
    // The stated size of 44 leaves out the signature and the size field itself: the record has 56
    // bytes, less 4 and 8.
    p.bytes += Le(0x06064b50, 4) + Le(44, 8) + Le(0x031e, 2) + Le(45, 2) + Le(0, 4) + Le(0, 4) + Le(1, 8) + Le(1, 8) +
               Le(directory_size, 8) + Le(p.central, 8);
    p.locator = p.bytes.size();
    // The locator leads from the end record to the ZIP64 end record; the offset it holds starts at
    // its byte 8.
    p.bytes += Le(0x07064b50, 4) + Le(0, 4) + Le(p.zip64_end, 8) + Le(1, 4);
    // All ones in the four-byte field mean that the real offset stands in the ZIP64 end record.
    // The counts and the directory size keep their true values in both records.
    offset_in_end = 0xffffffff;
  }
  p.end = p.bytes.size();
  // Offsets that the tests use within this record: disk number 4, the two entry counts 8 and 10,
  // directory size 12, directory offset 16, comment length 20. The comment is empty, so the record
  // ends the file.
  p.bytes += Le(0x06054b50, 4) + Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(1, 2) + Le(directory_size, 4) +
             Le(offset_in_end, 4) + Le(0, 2);
  return p;
}

// Compares the whole console output, not just its tail, so a line printed before or after the
// message fails the test. The output files must equal the set last taken as the earlier output.
void ExpectFailedWithOutput(const ExampleGame& game, const ConversionResult& r, const std::string& out) {
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(kiln_test::Differences(game.earlier_output(), game.Output()), std::vector<std::string>{});
}

// The base things.ddf as a modification package converts the same stored or
// deflated, with or without the ZIP64 records; the faults below damage that
// package.
TEST(PackageInput, DamagedPackages) {
  ExampleGame game;
  const std::string things = ExampleGame::Original("baseddf/things.ddf");
  const std::string package = game.path() + "/mod.pk3";
  // The deflated package without ZIP64 records sets the console output that the other forms must
  // match and from which the expected texts of the failing runs are cut.
  game.dir().Write("mod.pk3", MakePackage(things, true, false).bytes);
  const ConversionResult good = game.Run({"-ddf", package});
  ASSERT_EQ(good.exit_code, 0) << good.out;
  for (bool deflated : {true, false}) {
    for (bool zip64 : {false, true}) {
      game.dir().Write("mod.pk3", MakePackage(things, deflated, zip64).bytes);
      const ConversionResult r = game.Run({"-ddf", package});
      EXPECT_EQ(r.out, good.out) << "deflated " << deflated << ", ZIP64 " << zip64;
    }
  }
  // The earlier output dates from a run without the package. From here on the failing runs are
  // measured against what the package produced.
  game.AcceptOutput();
  // The console up to the modification pass, and up to its things.ddf.
  const std::size_t mod_pass = good.out.find("  DDF_InitLanguage", good.out.find("  DDF_InitLanguage") + 1);
  ASSERT_NE(mod_pass, std::string::npos) << good.out;
  const std::string before_pass = good.out.substr(0, mod_pass);
  // Ends with the bare DDF_InitThings line, since a run that fails on this entry prints its
  // message right after it and nothing of what the good run printed later.
  const std::string before_things =
      good.out.substr(0, good.out.find("  DDF_InitThings", mod_pass)) + "  DDF_InitThings\n";

  // Compresses to a small fraction of its size, while its case states 1000 bytes in both headers.
  // The expected message names those 1000 bytes, not the ten million.
  const std::string ten_mb_of_zeros(10'000'000, '\0');
  const struct {
    const char* name;
    std::string text;  // of things.ddf
    bool deflated, zip64;
    // Changing one header tests the comparison of the two, changing both tests the data behind
    // them. With the CRC altered by ^ 1 in the local header the message speaks of another CRC-32
    // than the central directory; with both altered it gives the computed value against the stated
    // one.
    std::function<void(Package&)> damage;
    // Decides which console text must come before the message: up to the modification pass, or up
    // to and including its DDF_InitThings line.
    bool in_entry;        // found when things.ddf is read, else when the package is opened
    std::string message;  // $ is the package's path, {size} its size, {crc} the CRC-32 of things.ddf
  } kCases[] = {
      {"local header alone", things, true, false, [](Package& p) { p.bytes = p.bytes.substr(0, 4); }, false,
       "ERROR: Damaged package '$': cut short: 4 bytes, too few for its end record\n"},
      {"end record cut short", things, true, false, [](Package& p) { p.bytes = p.bytes.substr(p.end, 14); }, false,
       "ERROR: Damaged package '$': cut short: 14 bytes, too few for its end record\n"},
      {"cut in the central directory", things, true, false, [](Package& p) { p.bytes.resize(p.central + 10); }, false,
       "ERROR: Damaged package '$': no end record (end of central directory) at its end\n"},
      {"bytes after the end record", things, true, false, [](Package& p) { p.bytes += "x"; }, false,
       "ERROR: Damaged package '$': no end record (end of central directory) at its end\n"},
      {"comment past the end", things, true, false, [](Package& p) { p.Put(p.end + 20, 5, 2); }, false,
       "ERROR: Damaged package '$': cut short: its end record states a comment longer than the rest of the file\n"},
      {"central directory outside the file", things, true, false,
       [](Package& p) { p.Put(p.end + 16, p.bytes.size() + 100, 4); }, false,
       "ERROR: Damaged package '$': its central directory (56 bytes at offset {size}+100) lies outside the file of "
       "{size} bytes\n"},
      {"central directory into the end record", things, true, false, [](Package& p) { p.Put(p.end + 12, 57, 4); },
       false,
       "ERROR: Damaged package '$': its central directory (57 bytes at offset {central}) runs into its end "
       "record at {end}\n"},
      {"more entries than the directory holds", things, true, false,
       [](Package& p) {
         // Both counts are raised so that they still agree with each other. Two entries need at
         // least 2 * 46 = 92 bytes, and the directory has 56.
         p.Put(p.end + 8, 2, 2);
         p.Put(p.end + 10, 2, 2);
       },
       false,
       "ERROR: Damaged package '$': its end record states 2 entries, more than its central directory of 56 "
       "bytes holds\n"},
      {"central directory entry damaged", things, true, false, [](Package& p) { p.bytes[p.central] = 'X'; }, false,
       "ERROR: Damaged package '$': its central directory is damaged at entry 1 of 1 (offset {central})\n"},
      {"split package", things, true, false, [](Package& p) { p.Put(p.end + 4, 1, 2); }, false,
       "ERROR: Damaged package '$': it is one part of a package split over several files\n"},
      {"ZIP64 end record outside", things, true, true, [](Package& p) { p.Put(p.locator + 8, 1u << 31, 8); }, false,
       "ERROR: Damaged package '$': its ZIP64 end record (at offset 2147483648) lies outside the file before its "
       "end record\n"},
      {"ZIP64 end record missing", things, true, true, [](Package& p) { p.bytes[p.zip64_end] = 'X'; }, false,
       "ERROR: Damaged package '$': no ZIP64 end record at offset {zip64_end}\n"},
      {"ZIP64 sizes missing", things, true, false, [](Package& p) { p.Central(Field::kSize, 0xffffffff); }, false,
       "ERROR: Damaged package '$': entry things.ddf: its ZIP64 sizes are missing\n"},

      {"no local header", things, true, false, [](Package& p) { p.Put(p.central + 42, p.data, 4); }, true,
       "ERROR: Damaged package '$': entry things.ddf: no local header where the central directory puts it\n"},
      {"local header past the end", things, true, false, [](Package& p) { p.Put(p.central + 42, p.end + 10, 4); }, true,
       "ERROR: Damaged package '$': cut short: entry things.ddf: its local header at offset {end}+10 lies past "
       "the end of the file\n"},
      {"local header names another file", things, true, false, [](Package& p) { p.bytes[p.local + 30] = 'T'; }, true,
       "ERROR: Damaged package '$': entry things.ddf: its local header names another file than the central "
       "directory\n"},
      {"local header states another method", things, true, false, [](Package& p) { p.Local(Field::kMethod, 0); }, true,
       "ERROR: Damaged package '$': entry things.ddf: its local header states another method than the central "
       "directory\n"},
      {"local header states another CRC", things, true, false, [](Package& p) { p.Local(Field::kCrc, p.crc ^ 1); },
       true,
       "ERROR: Damaged package '$': entry things.ddf: its local header states another CRC-32 than the central "
       "directory\n"},
      {"local header states other sizes", things, true, false,
       [&](Package& p) { p.Local(Field::kSize, static_cast<std::uint32_t>(things.size() + 1)); }, true,
       "ERROR: Damaged package '$': entry things.ddf: its local header states other sizes than the central "
       "directory\n"},
      {"data past the end", things, true, false, [](Package& p) { p.Both(Field::kPacked, 1000000); }, true,
       "ERROR: Damaged package '$': cut short: entry things.ddf (1000000 bytes at offset 40) runs past the end of "
       "the file of {size} bytes\n"},
      {"CRC that does not match", things, true, false, [](Package& p) { p.Both(Field::kCrc, p.crc ^ 1); }, true,
       "ERROR: Damaged package '$': entry things.ddf: its CRC-32 is {crc}, not the {crc^1} it states\n"},
      {"inflates to more than stated", things, true, false,
       [&](Package& p) { p.Both(Field::kSize, static_cast<std::uint32_t>(things.size() - 1)); }, true,
       "ERROR: Damaged package '$': entry things.ddf: it inflates to more than the {text-1} bytes it states\n"},
      {"inflates to less than stated", things, true, false,
       [&](Package& p) { p.Both(Field::kSize, static_cast<std::uint32_t>(things.size() + 1)); }, true,
       "ERROR: Damaged package '$': entry things.ddf: it inflates to {text} bytes, not the {text}+1 it states\n"},
      {"deflate bomb", ten_mb_of_zeros, true, false, [](Package& p) { p.Both(Field::kSize, 1000); }, true,
       "ERROR: Damaged package '$': entry things.ddf: it inflates to more than the 1000 bytes it states\n"},
      {"compressed data damaged", things, true, false, [](Package& p) { p.bytes[p.data] = '\xff'; }, true,
       "ERROR: Damaged package '$': entry things.ddf: its compressed data is damaged (invalid block type)\n"},
      {"compressed data ends early", things, true, false,
       [](Package& p) { p.Both(Field::kPacked, static_cast<std::uint32_t>(p.central - p.data - 20)); }, true,
       "ERROR: Damaged package '$': entry things.ddf: its compressed data ends early\n"},
      {"stored with two sizes", things, false, false,
       [&](Package& p) { p.Both(Field::kPacked, static_cast<std::uint32_t>(things.size() - 1)); }, true,
       "ERROR: Damaged package '$': entry things.ddf: it is stored, yet states {text-1} bytes packed and {text} "
       "unpacked\n"},
      {"over the limit", things, true, false, [](Package& p) { p.Both(Field::kSize, (1u << 30) + 1); }, true,
       "ERROR: Damaged package '$': entry things.ddf: it states 1073741825 bytes, over the limit of 1073741824\n"},
      {"another method", things, true, false, [](Package& p) { p.Both(Field::kMethod, 12); }, true,
       "ERROR: Cannot read '$:things.ddf': it is compressed with method 12 (bzip2); only stored and deflated "
       "entries can be read\n"},
      {"encrypted", things, true, false, [](Package& p) { p.Both(Field::kFlags, 1); }, true,
       "ERROR: Cannot read '$:things.ddf': it is encrypted\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh package for each case, so that damage does not add up.
    Package p = MakePackage(c.text, c.deflated, c.zip64);
    // Keeps the offsets and CRC as built for the message, whatever the damage does to `p`; {size}
    // is taken from the damaged bytes, as that is the file the run sees.
    const Package made = p;
    c.damage(p);
    game.dir().Write("mod.pk3", p.bytes);
    std::string message = c.message;
    // The longer placeholders come first. Were {size} replaced before {size}+100, a file of 500
    // bytes would give the text "500+100" instead of 600.
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::uint64_t>>{{"{size}+100", p.bytes.size() + 100},
                                                            {"{end}+10", made.end + 10},
                                                            {"{size}", p.bytes.size()},
                                                            {"{central}", made.central},
                                                            {"{end}", made.end},
                                                            {"{zip64_end}", made.zip64_end},
                                                            {"{text-1}", c.text.size() - 1},
                                                            {"{text}+1", c.text.size() + 1},
                                                            {"{text}", c.text.size()}})
      kiln_test::ReplaceAll(message, from, std::to_string(to));
    kiln_test::ReplaceAll(message, "{crc^1}", StringPrintf("%08x", made.crc ^ 1));
    kiln_test::ReplaceAll(message, "{crc}", StringPrintf("%08x", made.crc));
    // Done last, so that the package's path is not itself searched for placeholders.
    kiln_test::ReplaceAll(message, "$", package);
    ExpectFailedWithOutput(game, game.Run({"-ddf", package}), (c.in_entry ? before_things : before_pass) + message);
  }

  // A damaged package as the base stops the run before the base pass.
  Package p = MakePackage(things, true, false);
  // The end record loses the last byte of its comment length. The file is still longer than the 22
  // bytes of such a record, so the message is the missing end record and not "cut short". As the
  // base package is opened before any pass, just the title line precedes it.
  p.bytes.pop_back();
  game.dir().Write("mod.pk3", p.bytes);
  ExpectFailedWithOutput(game, game.Run({"-baseddf", package}),
                      "Data Definition v1.20\nERROR: Damaged package '" + package +
                          "': no end record (end of central directory) at its end\n");
}

// The end record's comment becomes the first `kept` bytes of the entry's
// local header, and the central directory puts the entry there: all 40
// bytes of a stored empty entry's header kept, the header and its data end
// exactly at the end of the file.
void LocalHeaderInComment(Package& p, std::size_t kept) {
  // Copied from the current bytes, so changes to the local header have to be made before this
  // call. The original header stays at the start of the file, but the central directory no longer
  // points to it.
  const std::string header = p.bytes.substr(p.local, p.data - p.local);
  p.Put(p.central + 42, p.end + 22, 4);
  // The stated comment length equals the bytes appended below, so the end record still reaches
  // exactly to the end of the file and the package as a whole stays valid.
  p.Put(p.end + 20, kept, 2);
  // Of the 40 bytes, 30 are the fixed part and 10 the name. Keeping 39 cuts the name by one byte,
  // 30 leaves the fixed part without a name, and 29 cuts the fixed part itself, which gives
  // another message.
  p.bytes += header.substr(0, kept);
}

// A second entry last in the central directory, of its fixed part alone
// (no name, extra field or comment), so that the directory ends exactly
// where that fixed part does.
void AddNamelessEntry(Package& p) {
  // Copies the fixed 46 bytes of the first entry and sets its name length, at offset 28, to 0. The
  // extra field and comment lengths are 0 already.
  std::string fixed = p.bytes.substr(p.central, 46);
  fixed.replace(28, 2, Le(0, 2));
  // Inserted in front of the end record, so `end` must move on before the fields below are written
  // relative to it. This works for a package without ZIP64 records, where the central directory
  // ends right at `end`.
  p.bytes.insert(p.end, fixed);
  p.end += fixed.size();
  p.Put(p.end + 8, 2, 2);
  p.Put(p.end + 10, 2, 2);
  // The directory grows from 56 to 102 bytes. Its offset stays right, as nothing before it moved.
  p.Put(p.end + 12, p.end - p.central, 4);
}

// Parts of a package that end exactly where they may (the end of the file,
// the end of the central directory, the longest comment, the size limit)
// are read; one byte further they are damaged. A stored empty things.ddf
// serves where the entry's local header is moved to the end of the file.
TEST(PackageInput, PartsThatEndWhereTheyMay) {
  ExampleGame game;
  const std::string things = ExampleGame::Original("baseddf/things.ddf");
  const std::string package = game.path() + "/mod.pk3";
  // Neither is changed; each case works on a copy, and the expected messages take their numbers
  // from these originals.
  const Package full = MakePackage(things, true, false), empty = MakePackage("", false, false);
  game.dir().Write("mod.pk3", full.bytes);
  const ConversionResult good = game.Run({"-ddf", package});
  ASSERT_EQ(good.exit_code, 0) << good.out;
  const std::size_t mod_pass = good.out.find("  DDF_InitLanguage", good.out.find("  DDF_InitLanguage") + 1);
  ASSERT_NE(mod_pass, std::string::npos) << good.out;
  const std::string before_pass = good.out.substr(0, mod_pass);
  const std::string before_things =
      good.out.substr(0, good.out.find("  DDF_InitThings", mod_pass)) + "  DDF_InitThings\n";
  auto n = [](std::size_t value) { return std::to_string(value); };
  const std::string damaged = "ERROR: Damaged package '" + package + "': ";
  const std::string cut = damaged + "cut short: entry things.ddf";
  // The empty package has 118 bytes with its end record at 96, so a header moved into the comment
  // begins at 96 + 22 = 118. With all 40 bytes kept the file ends at 158, which is also where the
  // entry's data would begin.
  const std::size_t moved_size = empty.bytes.size() + 40, moved_at = empty.end + 22;
  // The two directory cases differ by one byte. The true size is 56; 56 + 22 = 78 reaches exactly
  // to the end of the file and is refused for running into the end record, while 79 lies outside
  // the file.
  const struct {
    const char* name;
    bool with_things;  // else the empty entry
    std::function<void(Package&)> change;
    std::string out;  // empty: converts as the unchanged package does
  } kCases[] = {
      // Not refused for its size: inflated, it is found shorter.
      {"entry of the size limit", true, [](Package& p) { p.Both(Field::kSize, 1u << 30); },
       before_things + damaged + "entry things.ddf: it inflates to " + n(things.size()) +
           " bytes, not the 1073741824 it states\n"},
      {"longest comment", true,
       [](Package& p) {
         // 0xffff is the largest length the two-byte field can state, so the end record lies as
         // far from the end of the file as the format allows.
         p.Put(p.end + 20, 0xffff, 2);
         p.bytes += std::string(0xffff, 'c');
       },
       ""},
      {"central directory to the end of the file", true,
       [](Package& p) { p.Put(p.end + 12, p.bytes.size() - p.central, 4); },
       before_pass + damaged + "its central directory (" + n(full.bytes.size() - full.central) + " bytes at offset " +
           n(full.central) + ") runs into its end record at " + n(full.end) + "\n"},
      {"central directory a byte beyond the file", true,
       [](Package& p) { p.Put(p.end + 12, p.bytes.size() - p.central + 1, 4); },
       before_pass + damaged + "its central directory (" + n(full.bytes.size() - full.central + 1) +
           " bytes at offset " + n(full.central) + ") lies outside the file of " + n(full.bytes.size()) + " bytes\n"},
      {"an entry of its fixed part alone last", true, AddNamelessEntry, ""},
      {"local header and data to the end of the file", false, [](Package& p) { LocalHeaderInComment(p, 40); }, ""},
      {"local header a byte beyond", false, [](Package& p) { LocalHeaderInComment(p, 39); },
       before_things + cut + ": its local header runs past the end of the file\n"},
      {"data a byte beyond", false,
       [](Package& p) {
         // Set before the header is copied into the comment, so that the copy states one packed
         // byte as well. That byte would lie at offset 158 of a file of 158 bytes.
         p.Both(Field::kPacked, 1);
         LocalHeaderInComment(p, 40);
       },
       before_things + cut + " (1 bytes at offset " + n(moved_size) + ") runs past the end of the file of " +
           n(moved_size) + " bytes\n"},
      {"fixed part of the local header to the end of the file", false, [](Package& p) { LocalHeaderInComment(p, 30); },
       before_things + cut + ": its local header runs past the end of the file\n"},
      {"fixed part a byte beyond", false, [](Package& p) { LocalHeaderInComment(p, 29); },
       before_things + cut + ": its local header at offset " + n(moved_at) + " lies past the end of the file\n"},
  };
  // The unchanged empty package gives the console text for the cases built on it, and its files
  // become the earlier output for the first failing case.
  game.dir().Write("mod.pk3", empty.bytes);
  const ConversionResult converts_empty = game.Run({"-ddf", package});
  ASSERT_EQ(converts_empty.exit_code, 0) << converts_empty.out;
  game.AcceptOutput();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts again from the unchanged package, so one case's change does not reach the next.
    Package p = c.with_things ? full : empty;
    c.change(p);
    game.dir().Write("mod.pk3", p.bytes);
    const ConversionResult r = game.Run({"-ddf", package});
    // A case with an expected text must fail with exactly that output; the others must convert
    // like the unchanged package.
    if (!c.out.empty()) {
      ExpectFailedWithOutput(game, r, c.out);
      continue;
    }
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, c.with_things ? good.out : converts_empty.out);
    // The two packages need not produce the same files, so each success becomes what the next
    // failing case must leave untouched.
    game.AcceptOutput();
  }
}

}  // namespace

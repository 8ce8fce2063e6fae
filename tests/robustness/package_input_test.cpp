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

std::size_t LocalAt(Field field) {
  constexpr std::size_t kAt[] = {6, 8, 14, 18, 22};
  return kAt[static_cast<int>(field)];
}
std::size_t CentralAt(Field field) {
  constexpr std::size_t kAt[] = {8, 10, 16, 20, 24};
  return kAt[static_cast<int>(field)];
}
bool IsShort(Field field) { return field == Field::kFlags || field == Field::kMethod; }

std::string Le(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

std::string Deflate(const std::string& text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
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
  std::string bytes;
  std::size_t local = 0, data = 0, central = 0, end = 0;
  std::size_t zip64_end = 0, locator = 0;  // with the ZIP64 records only
  std::uint32_t crc = 0;

  void Put(std::size_t at, std::uint64_t value, int width) { bytes.replace(at, width, Le(value, width)); }
  void Local(Field field, std::uint32_t value) { Put(local + LocalAt(field), value, IsShort(field) ? 2 : 4); }
  void Central(Field field, std::uint32_t value) { Put(central + CentralAt(field), value, IsShort(field) ? 2 : 4); }
  // What both headers state.
  void Both(Field field, std::uint32_t value) {
    Local(field, value);
    Central(field, value);
  }
};

Package MakePackage(const std::string& text, bool deflated, bool zip64) {
  const std::string name = "things.ddf";
  const std::string data = deflated ? Deflate(text) : text;
  Package p;
  p.crc = Crc(text);
  auto sizes = [&] { return Le(p.crc, 4) + Le(data.size(), 4) + Le(text.size(), 4); };
  const std::uint16_t method = deflated ? 8 : 0;
  p.bytes = Le(0x04034b50, 4) + Le(20, 2) + Le(0, 2) + Le(method, 2) + Le(0, 4) + sizes() + Le(name.size(), 2) +
            Le(0, 2) + name;
  p.data = p.bytes.size();
  p.bytes += data;
  p.central = p.bytes.size();
  p.bytes += Le(0x02014b50, 4) + Le(0x031e, 2) + Le(20, 2) + Le(0, 2) + Le(method, 2) + Le(0, 4) + sizes() +
             Le(name.size(), 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0100644u << 16, 4) + Le(0, 4) + name;
  const std::size_t directory_size = p.bytes.size() - p.central;
  std::uint64_t offset_in_end = p.central;
  if (zip64) {
    p.zip64_end = p.bytes.size();
    p.bytes += Le(0x06064b50, 4) + Le(44, 8) + Le(0x031e, 2) + Le(45, 2) + Le(0, 4) + Le(0, 4) + Le(1, 8) + Le(1, 8) +
               Le(directory_size, 8) + Le(p.central, 8);
    p.locator = p.bytes.size();
    p.bytes += Le(0x07064b50, 4) + Le(0, 4) + Le(p.zip64_end, 8) + Le(1, 4);
    offset_in_end = 0xffffffff;
  }
  p.end = p.bytes.size();
  p.bytes += Le(0x06054b50, 4) + Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(1, 2) + Le(directory_size, 4) +
             Le(offset_in_end, 4) + Le(0, 2);
  return p;
}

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
  game.AcceptOutput();
  // The console up to the modification pass, and up to its things.ddf.
  const std::size_t mod_pass = good.out.find("  DDF_InitLanguage", good.out.find("  DDF_InitLanguage") + 1);
  ASSERT_NE(mod_pass, std::string::npos) << good.out;
  const std::string before_pass = good.out.substr(0, mod_pass);
  const std::string before_things =
      good.out.substr(0, good.out.find("  DDF_InitThings", mod_pass)) + "  DDF_InitThings\n";

  const std::string ten_mb_of_zeros(10'000'000, '\0');
  const struct {
    const char* name;
    std::string text;  // of things.ddf
    bool deflated, zip64;
    std::function<void(Package&)> damage;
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
    Package p = MakePackage(c.text, c.deflated, c.zip64);
    const Package made = p;
    c.damage(p);
    game.dir().Write("mod.pk3", p.bytes);
    std::string message = c.message;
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
    kiln_test::ReplaceAll(message, "$", package);
    ExpectFailedWithOutput(game, game.Run({"-ddf", package}), (c.in_entry ? before_things : before_pass) + message);
  }

  // A damaged package as the base stops the run before the base pass.
  Package p = MakePackage(things, true, false);
  p.bytes.pop_back();
  game.dir().Write("mod.pk3", p.bytes);
  ExpectFailedWithOutput(game, game.Run({"-baseddf", package}),
                      "Data Definition v1.20\nERROR: Damaged package '" + package +
                          "': no end record (end of central directory) at its end\n");
}

}  // namespace

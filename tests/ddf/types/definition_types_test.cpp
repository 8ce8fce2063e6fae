#include "ddf/types/definition_types.h"

#include <gtest/gtest.h>

#include <string>

#include "kiln_test_util.h"

namespace {

// Exactly the rows with a clean-up have a step (the steps themselves are
// checked when the table compiles), and the clean-ups keep their fixed
// order.
TEST(DefinitionTypes, CleanUpSteps) {
  std::string order[8];
  for (const DefinitionType& type : DDF_DefinitionTypes()) {
    EXPECT_EQ(type.clean_up != nullptr, type.clean_up_step > 0) << type.file_name;
    if (type.clean_up_step > 0 && type.clean_up_step < 8) order[type.clean_up_step] = type.file_name;
  }
  EXPECT_EQ(order[1] + " " + order[2] + " " + order[3] + " " + order[4] + " " + order[5] + " " + order[6] + " " +
                order[7],
            "language.ldf things.ddf attacks.ddf lines.ddf sounds.ddf games.ddf levels.ddf");
}

// Reads `type` from the pass at `path`: the console text, which names the
// file read when its text (without a start tag) is fatal.
std::string ReadFrom(const std::string& path, const DefinitionType& type) {
  kiln_test::TestRun t;
  t.run.ddf_dir = path;
  try {
    DDF_ReadDefinitionType(t.run, type);
  } catch (const FatalError&) {
  }
  return t.sink.out;
}

// Each row's file name and lump are what its type reads, and no other type
// reads them: a directory holding only that file, and a WAD holding only
// that lump, have a file for that type alone.
TEST(DefinitionTypes, EachRowsFileAndLumpAreReadByItsTypeAlone) {
  constexpr char kNoTag[] = "no start tag\n";
  for (const DefinitionType& row : DDF_DefinitionTypes()) {
    SCOPED_TRACE(row.file_name);
    kiln_test::TempDir dir;
    dir.Write(std::string("files/") + row.file_name, kNoTag);
    dir.Write("lump.wad", kiln_test::MakeWad({{row.lump_name, kNoTag}}));
    const std::string wad = dir.path() + "/lump.wad";
    for (const DefinitionType& type : DDF_DefinitionTypes()) {
      SCOPED_TRACE(std::string("read as ") + type.file_name);
      const bool own = &type == &row;
      const std::string file = ReadFrom(dir.path() + "/files", type);
      EXPECT_EQ(file.find(std::string("near line 1 of ") + row.file_name) != std::string::npos, own) << file;
      EXPECT_EQ(file.find("Unable to open") == std::string::npos, own) << file;
      const std::string lump = ReadFrom(wad, type);
      EXPECT_EQ(lump.find("near line 1 of " + wad + ":" + row.lump_name) != std::string::npos, own) << lump;
      EXPECT_EQ(lump.find("Unable to open") == std::string::npos, own) << lump;
    }
  }
}

}  // namespace

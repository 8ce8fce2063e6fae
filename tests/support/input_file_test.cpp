/*
 * Reads files from a fresh scratch directory and checks both the status and what is left in the
 * result. The parameterized test runs one path and limit per table row through ReadInputFile,
 * expecting a block only when the status is kOk. A separate test opens an InputFile and asks it
 * for byte ranges by offset.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiln_test_util.h"
#include "support/input_file.h"

namespace {

using kiln_test::TempDir;

struct InputCase {
  const char* name;
  const char* path;  // relative to the scratch directory
  std::size_t limit;
  InputStatus status;
  const char* text;  // what was read, for kOk
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputFileTest : public testing::TestWithParam<InputCase> {};

// The scratch directory holds a regular file, an empty one and a directory.
TEST_P(InputFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
  const InputCase& c = GetParam();
  TempDir dir;
  dir.Write("file.txt", "<SOUNDS>\n");
  dir.Write("empty.txt", "");
  dir.Write("sub/.keep", "");
  const std::string path = dir.path() + "/" + c.path;
  InputText text;
  EXPECT_EQ(ReadInputFile(path, c.limit, &text), c.status);
  if (c.status == InputStatus::kOk) {
    ASSERT_TRUE(text.data);
    EXPECT_EQ(std::string(text.data.get(), text.length), c.text);
    // The terminating zero lies just past the counted length, so even the empty file must yield a
    // block.
    EXPECT_EQ(text.data[text.length], '\0');
  } else {
    EXPECT_FALSE(text.data);
  }
}

// file.txt holds 9 bytes, so a limit of 9 reads it and 8 refuses it. Rows with another status can
// leave the text null because it is compared only for kOk.
INSTANTIATE_TEST_SUITE_P(
    Paths, InputFileTest,
    testing::Values(InputCase{"regular", "file.txt", 100, InputStatus::kOk, "<SOUNDS>\n"},
                    InputCase{"at_the_limit", "file.txt", 9, InputStatus::kOk, "<SOUNDS>\n"},
                    InputCase{"over_the_limit", "file.txt", 8, InputStatus::kTooLarge, nullptr},
                    InputCase{"empty", "empty.txt", 0, InputStatus::kOk, ""},
                    InputCase{"missing", "none.txt", 100, InputStatus::kMissing, nullptr},
                    InputCase{"missing_directory", "none/file.txt", 100, InputStatus::kMissing, nullptr},
                    InputCase{"under_a_file", "file.txt/x", 100, InputStatus::kMissing, nullptr},
                    InputCase{"directory", "sub", 100, InputStatus::kNotRegular, nullptr}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(InputFile, ReadAtGivesExactRangesAndRefusesShortOnes) {
  TempDir dir;
  dir.Write("lumps", "0123456789");
  InputFile file;
  ASSERT_EQ(file.Open(dir.path() + "/lumps"), InputStatus::kOk);
  EXPECT_EQ(file.size(), 10u);
  char bytes[8] = {};
  ASSERT_TRUE(file.ReadAt(3, bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "3456");
  EXPECT_TRUE(file.ReadAt(10, bytes, 0));
  // Bytes 8 to 11 would pass the end at 10, so the read fails although two bytes exist.
  EXPECT_FALSE(file.ReadAt(8, bytes, 4));
  EXPECT_FALSE(file.ReadAt(1ull << 40, bytes, 1));
}

}  // namespace

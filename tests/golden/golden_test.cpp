// End-to-end cases: every folder under tests/golden/ is one conversion with
// its command line, input files and expected console text, exit code and
// output files (the format is described in tests/golden/README.md).
// KILN_UPDATE_GOLDEN=1 rewrites the expectations from the actual runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "kiln_test_util.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(KILN_SOURCE_DIR) / "tests" / "golden";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

bool Updating() {
  const char* update = std::getenv("KILN_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// The files that describe the case rather than being its input.
bool IsCaseDescription(const fs::path& relative) {
  std::string first = relative.begin()->string();
  return first == "args" || first == "expected" || first.rfind("expected_", 0) == 0;
}

// Every regular file below `root`, by path relative to it, with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file()) files[fs::relative(item.path(), root).generic_string()] = ReadFile(item.path());
  return files;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  if (fs::is_directory(kGoldenDir))
    for (const auto& item : fs::directory_iterator(kGoldenDir))
      if (item.is_directory()) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One argument per line; an empty line is an empty argument.
std::vector<std::string> ReadArguments(const fs::path& file) {
  std::vector<std::string> args;
  if (!fs::exists(file)) return args;
  std::istringstream lines(ReadFile(file));
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  return args;
}

class GoldenTest : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, Conversion) {
  const fs::path source = kGoldenDir / GetParam();
  kiln_test::TempDir scratch;
  const fs::path work = scratch.path();

  // The input: everything but the case description.
  for (const auto& item : fs::recursive_directory_iterator(source)) {
    fs::path relative = fs::relative(item.path(), source);
    if (IsCaseDescription(relative)) continue;
    if (item.is_directory())
      fs::create_directories(work / relative);
    else
      fs::copy_file(item.path(), work / relative);
  }
  const std::map<std::string, std::string> input = Snapshot(work);

  std::vector<std::string> args = ReadArguments(source / "args");
  std::vector<const char*> argv{"kiln"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  CaptureSink sink;
  int exit_code;
  {
    kiln_test::ScopedChdir cwd(work.string());
    exit_code = KilnMain(static_cast<int>(argv.size()), argv.data(), sink);
  }

  // What the run wrote: files that are new or changed.
  std::map<std::string, std::string> written;
  for (const auto& [path, text] : Snapshot(work)) {
    auto before = input.find(path);
    if (before == input.end() || before->second != text) written[path] = text;
  }

  if (Updating()) {
    WriteFile(source / "expected_stdout", sink.out);
    if (sink.err.empty())
      fs::remove(source / "expected_stderr");
    else
      WriteFile(source / "expected_stderr", sink.err);
    if (exit_code == 0)
      fs::remove(source / "expected_exit_code");
    else
      WriteFile(source / "expected_exit_code", std::to_string(exit_code) + "\n");
    fs::remove_all(source / "expected");
    for (const auto& [path, text] : written) WriteFile(source / "expected" / path, text);
    return;
  }

  EXPECT_EQ(sink.out, ReadFile(source / "expected_stdout"));
  EXPECT_EQ(sink.err, fs::exists(source / "expected_stderr") ? ReadFile(source / "expected_stderr") : "");
  int expected_code = 0;
  if (fs::exists(source / "expected_exit_code")) expected_code = std::stoi(ReadFile(source / "expected_exit_code"));
  EXPECT_EQ(exit_code, expected_code);

  std::map<std::string, std::string> expected;
  if (fs::is_directory(source / "expected")) expected = Snapshot(source / "expected");
  for (const auto& [path, text] : expected) {
    auto actual = written.find(path);
    if (actual == written.end()) {
      ADD_FAILURE() << "expected output file not written: " << path;
      continue;
    }
    EXPECT_EQ(actual->second, text) << "output file " << path;
  }
  for (const auto& [path, text] : written)
    if (!expected.count(path)) ADD_FAILURE() << "unexpected file written: " << path;
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);

}  // namespace

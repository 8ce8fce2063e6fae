// End-to-end cases: every folder under tests/golden/ is one conversion with
// its command line, input files and expected console text, exit code and
// output files (the format is described in tests/golden/README.md).
// KILN_UPDATE_GOLDEN=1 rewrites the expectations of the failing cases from
// their runs and prints what changed; a change that loses an expectation (an
// exit code, an expected file, the expected standard error) is only written
// with KILN_UPDATE_GOLDEN_ALLOW_LOSS=1 as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "output/output_set.h"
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

bool EnvironmentSays(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string(value) == "1";
}

// The files that describe the case rather than being its input.
bool IsCaseDescription(const fs::path& relative) {
  std::string first = relative.begin()->string();
  return first == "args" || first == "expected" || first.rfind("expected_", 0) == 0;
}

// Every regular file below `root`, by path relative to it, with its contents;
// but kiln's lock files, which a commit leaves in every output directory.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file() && item.path().filename() != kLockFileName)
      files[fs::relative(item.path(), root).generic_string()] = ReadFile(item.path());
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

// What a case folder expects of its run.
struct Expectations {
  bool written = false;  // false for a new case without expected_stdout
  std::string out;
  std::string err;
  int exit_code = 0;
  std::map<std::string, std::string> files;  // expected/, by path relative to the case
};

Expectations ReadExpectations(const fs::path& source) {
  Expectations e;
  e.written = fs::exists(source / "expected_stdout");
  e.out = ReadFile(source / "expected_stdout");
  if (fs::exists(source / "expected_stderr")) e.err = ReadFile(source / "expected_stderr");
  if (fs::exists(source / "expected_exit_code")) e.exit_code = std::stoi(ReadFile(source / "expected_exit_code"));
  if (fs::is_directory(source / "expected")) e.files = Snapshot(source / "expected");
  return e;
}

void WriteExpectations(const fs::path& source, const Expectations& e) {
  WriteFile(source / "expected_stdout", e.out);
  if (e.err.empty())
    fs::remove(source / "expected_stderr");
  else
    WriteFile(source / "expected_stderr", e.err);
  if (e.exit_code == 0)
    fs::remove(source / "expected_exit_code");
  else
    WriteFile(source / "expected_exit_code", std::to_string(e.exit_code) + "\n");
  fs::remove_all(source / "expected");
  for (const auto& [path, text] : e.files) WriteFile(source / "expected" / path, text);
}

// What one run did: its console and exit code, and the case directory
// before and after it.
struct Outcome {
  std::string out;
  std::string err;
  int exit_code = 0;
  std::map<std::string, std::string> before, after;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (!text.empty() && text.back() != '\n') lines.back() += "  (no line feed at the end)";
  return lines;
}

// The lines that differ between two texts: "-" for a line only in `was`,
// "+" for one only in `now`, numbered as in `now`.
std::string Diff(const std::string& was, const std::string& now) {
  const std::vector<std::string> a = Lines(was), b = Lines(now);
  // Longest common subsequence, from the ends.
  std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (std::size_t i = a.size(); i-- > 0;)
    for (std::size_t j = b.size(); j-- > 0;)
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  std::string diff;
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ++i, ++j;
    } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
      diff += StringPrintf("+%zu: ", j + 1) + b[j] + "\n";
      ++j;
    } else {
      diff += StringPrintf("-%zu: ", j + 1) + a[i] + "\n";
      ++i;
    }
  }
  return diff;
}

// Every way the run differs from the expectations, one message each. The
// case directory must end as the input with expected/ laid over it: every
// expected file there with its bytes, every other file as it was before.
std::vector<std::string> Mismatches(const Expectations& e, const Outcome& run) {
  std::vector<std::string> found;
  if (run.out != e.out) found.push_back("standard output differs:\n" + Diff(e.out, run.out));
  if (run.err != e.err) found.push_back("standard error differs:\n" + Diff(e.err, run.err));
  if (run.exit_code != e.exit_code)
    found.push_back(StringPrintf("exit code %d, expected %d", run.exit_code, e.exit_code));
  for (const auto& [path, text] : e.files) {
    auto actual = run.after.find(path);
    if (actual == run.after.end())
      found.push_back("expected output file not there after the run: " + path);
    else if (actual->second != text)
      found.push_back("output file " + path + " differs:\n" + Diff(text, actual->second));
  }
  for (const auto& [path, text] : run.after) {
    auto before = run.before.find(path);
    if (!e.files.count(path) && (before == run.before.end() || before->second != text))
      found.push_back("unexpected file written: " + path);
  }
  for (const auto& [path, text] : run.before)
    if (!run.after.count(path)) found.push_back("the run removed " + path);
  return found;
}

// The expectations that the run would meet: its console and exit code, the
// files it created or changed, and the expected files it left as they were.
Expectations Observed(const Expectations& e, const Outcome& run) {
  Expectations now;
  now.out = run.out;
  now.err = run.err;
  now.exit_code = run.exit_code;
  for (const auto& [path, text] : run.after) {
    auto before = run.before.find(path);
    if (e.files.count(path) || before == run.before.end() || before->second != text) now.files[path] = text;
  }
  return now;
}

// What going from `was` to `now` would lose; such an update needs the second
// flag. A removed input file cannot be expected at all.
std::vector<std::string> Losses(const Expectations& was, const Expectations& now, const Outcome& run) {
  std::vector<std::string> losses;
  for (const auto& [path, text] : run.before)
    if (!run.after.count(path)) losses.push_back("the run removed " + path);
  if (!was.written) return losses;  // a new case has nothing to lose yet
  if (now.exit_code != was.exit_code)
    losses.push_back(StringPrintf("the exit code changes from %d to %d", was.exit_code, now.exit_code));
  for (const auto& [path, text] : was.files)
    if (!now.files.count(path)) losses.push_back("the expected file " + path + " would be deleted");
  if (!was.err.empty() && now.err.empty()) losses.push_back("the expected standard error would be dropped");
  return losses;
}

// Rewrites the expectations of a failing case and prints what changed. Fails
// instead, writing nothing, when the change loses an expectation and the
// second flag is not given, or when no expectation can describe the run.
void Update(const fs::path& source, const std::string& name, const Expectations& was, const Outcome& run) {
  const Expectations now = Observed(was, run);
  std::string report;
  if (now.out != was.out) report += "expected_stdout:\n" + Diff(was.out, now.out);
  if (now.err != was.err) report += "expected_stderr:\n" + Diff(was.err, now.err);
  if (now.exit_code != was.exit_code)
    report += StringPrintf("expected_exit_code: %d -> %d\n", was.exit_code, now.exit_code);
  for (const auto& [path, text] : now.files) {
    auto old = was.files.find(path);
    if (old == was.files.end())
      report += "expected/" + path + " (new):\n" + Diff("", text);
    else if (old->second != text)
      report += "expected/" + path + ":\n" + Diff(old->second, text);
  }
  for (const auto& [path, text] : was.files)
    if (!now.files.count(path)) report += "expected/" + path + " (deleted)\n";

  std::vector<std::string> losses = Losses(was, now, run);
  bool removed_input = false;
  for (const auto& [path, text] : run.before) removed_input = removed_input || !run.after.count(path);
  if (removed_input || (!losses.empty() && !EnvironmentSays("KILN_UPDATE_GOLDEN_ALLOW_LOSS"))) {
    std::string why;
    for (const std::string& loss : losses) why += "  " + loss + "\n";
    ADD_FAILURE() << "not updated: " << name << "\n"
                  << why
                  << (removed_input ? "a run that removes an input file cannot be accepted\n"
                                    : "accept this with KILN_UPDATE_GOLDEN_ALLOW_LOSS=1 as well\n")
                  << report;
    return;
  }
  WriteExpectations(source, now);
  std::cout << "updated " << name << ":\n" << report;
}

class GoldenTest : public testing::TestWithParam<std::string> {};

// Runs the case in a scratch copy of its input, in-process or as the
// program itself (kiln, or kiln.exe: its own console and exit code), and
// checks the run against the expectations.
void RunCase(const std::string& name, bool as_program) {
  const fs::path source = kGoldenDir / name;
  kiln_test::TempDir scratch;
  const fs::path work = kiln_test::Utf8Path(scratch.path());

  // The input: everything but the case description.
  for (const auto& item : fs::recursive_directory_iterator(source)) {
    fs::path relative = fs::relative(item.path(), source);
    if (IsCaseDescription(relative)) continue;
    if (item.is_directory())
      fs::create_directories(work / relative);
    else if (fs::exists(work / relative))
      GTEST_SKIP() << "the input holds names that differ only in letter case, which this file system takes for one";
    else
      fs::copy_file(item.path(), work / relative);
  }
  Outcome run;
  run.before = Snapshot(work);

  std::vector<std::string> args = ReadArguments(source / "args");
  if (as_program) {
    const kiln_test::ConversionResult result = kiln_test::RunProgram(args, scratch.path());
    run.exit_code = result.exit_code;
    run.out = result.out;
    run.err = result.err;
  } else {
    std::vector<const char*> argv{"kiln"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    CaptureSink sink;
    {
      kiln_test::ScopedChdir cwd(scratch.path());
      run.exit_code = KilnMain(static_cast<int>(argv.size()), argv.data(), sink);
    }
    run.out = sink.out;
    run.err = sink.err;
  }
  run.after = Snapshot(work);

  const Expectations expected = ReadExpectations(source);
  const std::vector<std::string> mismatches = Mismatches(expected, run);
  if (mismatches.empty()) return;
  if (!as_program && EnvironmentSays("KILN_UPDATE_GOLDEN")) {
    Update(source, name, expected, run);
    return;
  }
  for (const std::string& mismatch : mismatches) ADD_FAILURE() << mismatch;
}

TEST_P(GoldenTest, Conversion) { RunCase(GetParam(), false); }

// The program gives the same bytes on standard output and standard error
// as the conversion in-process, and the same exit code and files.
TEST_P(GoldenTest, Program) { RunCase(GetParam(), true); }

// The update accepts what it may without the second flag, and names what it
// may not: each case changes the expectations of a small made-up case.
TEST(GoldenUpdate, LossesNeedTheSecondFlag) {
  Expectations was;
  was.written = true;
  was.out = "Data Definition v1.20\n";
  was.err = "Unsupported initial benefit\n";
  was.exit_code = 0;
  was.files = {{"progs/things.tgs", "a\n"}, {"scripts/sndinfo.txt", "b\n"}};
  Outcome same;
  same.out = was.out;
  same.err = was.err;
  same.before = {{"ddf/things.ddf", "<THINGS>\n"}};
  same.after = same.before;
  same.after.insert(was.files.begin(), was.files.end());
  EXPECT_TRUE(Mismatches(was, same).empty());

  struct Case {
    const char* name;
    void (*change)(Outcome&);
    std::vector<std::string> losses;
  } cases[] = {
      {"other output text", [](Outcome& r) { r.out += "WARNING: new\n"; }, {}},
      {"a changed file", [](Outcome& r) { r.after["progs/things.tgs"] = "c\n"; }, {}},
      {"a new file", [](Outcome& r) { r.after["progs/weapons.tgs"] = "w\n"; }, {}},
      {"more standard error", [](Outcome& r) { r.err += "Unsupported initial benefit\n"; }, {}},
      {"another exit code", [](Outcome& r) { r.exit_code = 1; }, {"the exit code changes from 0 to 1"}},
      {"a file left out", [](Outcome& r) { r.after.erase("scripts/sndinfo.txt"); },
       {"the expected file scripts/sndinfo.txt would be deleted"}},
      {"no standard error", [](Outcome& r) { r.err.clear(); }, {"the expected standard error would be dropped"}},
      {"an input file removed", [](Outcome& r) { r.after.erase("ddf/things.ddf"); },
       {"the run removed ddf/things.ddf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome run = same;
    c.change(run);
    EXPECT_FALSE(Mismatches(was, run).empty());
    EXPECT_EQ(Losses(was, Observed(was, run), run), c.losses);
  }
  // A new case loses nothing by getting its first expectations.
  Outcome failed = same;
  failed.exit_code = 1;
  EXPECT_TRUE(Losses(Expectations(), Observed(Expectations(), failed), failed).empty());
}

// An earlier output file that a run should rewrite but leaves as it was, or
// removes, is caught even when the expected text equals the earlier one.
TEST(GoldenUpdate, ExpectedFilesMustBeThere) {
  Expectations e;
  e.files = {{"progs/things.tgs", "same\n"}};
  Outcome run;
  run.before = {{"progs/things.tgs", "same\n"}};
  run.after = run.before;
  EXPECT_TRUE(Mismatches(e, run).empty()) << "rewritten with the same text";
  run.after.clear();
  EXPECT_EQ(Mismatches(e, run), (std::vector<std::string>{"expected output file not there after the run: progs/things.tgs",
                                                          "the run removed progs/things.tgs"}));
}

TEST(GoldenUpdate, DiffNamesTheChangedLines) {
  EXPECT_EQ(Diff("a\nb\nc\n", "a\nB\nc\nd"), "+2: B\n-3: b\n+4: d  (no line feed at the end)\n");
  EXPECT_EQ(Diff("same\n", "same\n"), "");
}

// The files kiln writes are read by a C-like compiler, whose preprocessor
// joins a line that ends in a backslash, also one followed by white space
// only, to the next one: a // comment there would swallow the next line.
// Every generated file of the cases (their expected files, which their runs
// must write) goes through gcc's preprocessor with each line marked at its
// start: every mark must come through, in order.
TEST(GoldenFiles, NoLineContinuesOntoTheNext) {
  kiln_test::TempDir dir;
  std::string marked;
  int lines = 0;
  for (const std::string& name : CaseNames()) {
    if (!fs::is_directory(kGoldenDir / name / "expected")) continue;
    for (const auto& [path, text] : Snapshot(kGoldenDir / name / "expected")) {
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);) marked += "KILN_LINE_" + std::to_string(++lines) + " " + line + "\n";
    }
  }
  ASSERT_GT(lines, 1000);
  dir.Write("marked.tgs", marked);
  const std::string host = kiln_test::HostPath(dir.path());
  const std::string command = "gcc -E -P -w -nostdinc -undef -x c " + kiln_test::ShellQuoted(host + "/marked.tgs") +
                              " -o " + kiln_test::ShellQuoted(host + "/preprocessed") + " 2> " +
                              kiln_test::ShellQuoted(host + "/errors");
  ASSERT_EQ(kiln_test::RunHostShell(command), 0) << dir.Read("errors");
  const std::string preprocessed = dir.Read("preprocessed");
  std::istringstream out(preprocessed);
  int expected = 1;
  for (std::string word; out >> word;)
    if (word == "KILN_LINE_" + std::to_string(expected)) ++expected;
  EXPECT_EQ(expected, lines + 1) << "line " << expected - 1 << " of the generated files swallowed the next one";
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

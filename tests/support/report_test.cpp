#include <gtest/gtest.h>

#include <string>

#include "kiln_test_util.h"
#include "driver/kiln.h"
#include "support/report.h"

namespace {

struct Context {
  const char* file;
  int line_number;
  const char* entry;
  const char* line;
};

void Apply(Kiln& run, const Context& c) {
  DDF_SetFileContext(run, c.file);
  run.context.line_number = c.line_number;
  if (c.entry)
    DDF_SetEntryContext(run, "%s", c.entry);
  else
    DDF_ClearEntryContext(run);
  DDF_SetLineContext(run, c.line, c.line ? std::char_traits<char>::length(c.line) : 0);
}

struct ReportCase {
  const char* name;
  Context context;
  const char* error_output;
  const char* warning_output;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

const ReportCase kReportCases[] = {
    {"FullContext",
     {"sounds.ddf", 7, "[PISTOL]", "LUMP_NAME=\"DSPISTOL\";"},
     "\n\nERROR: Bad value 3\n"
     "Error occurred near line 7 of sounds.ddf\n"
     "Error occurred in entry: [PISTOL]\n"
     "Line contents: LUMP_NAME=\"DSPISTOL\";\n",
     "WARNING: \n"
     "WARNING: Found problem near line 7 of sounds.ddf\n"
     "WARNING: occurred in entry: [PISTOL]\n"
     "WARNING: with line contents: LUMP_NAME=\"DSPISTOL\";\n"
     "WARNING: Bad value 3\n"},
    // The first line of a file has no line contents yet.
    {"NoLineContents",
     {"things.ddf", 1, "[IMP]", nullptr},
     "\n\nERROR: Bad value 3\n"
     "Error occurred near line 1 of things.ddf\n"
     "Error occurred in entry: [IMP]\n",
     "WARNING: \n"
     "WARNING: Found problem near line 1 of things.ddf\n"
     "WARNING: occurred in entry: [IMP]\n"
     "WARNING: Bad value 3\n"},
    // Outside any file (the clean-up pass) only the message is printed.
    {"NoContext", {nullptr, 12, nullptr, nullptr}, "\n\nERROR: Bad value 3\n", "WARNING: \nWARNING: Bad value 3\n"},
};

class ReportTest : public testing::TestWithParam<ReportCase> {
 protected:
  CaptureSink sink;
  Kiln run{sink};
};

TEST_P(ReportTest, ErrorPrintsMessageThenContextAndThrows) {
  Apply(run, GetParam().context);
  EXPECT_THROW(DDF_ReportError(run, "Bad value %d\n", 3), FatalError);
  EXPECT_EQ(sink.out, GetParam().error_output);
}

TEST_P(ReportTest, WarningPrefixesEveryLineAndReturns) {
  Apply(run, GetParam().context);
  DDF_ReportWarning(run, "Bad value %d\n", 3);
  EXPECT_EQ(sink.out, GetParam().warning_output);
}

INSTANTIATE_TEST_SUITE_P(Report, ReportTest, testing::ValuesIn(kReportCases),
                         [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST(Report, LineContentsAreCutTo500Characters) {
  CaptureSink sink;
  Kiln run(sink);
  std::string line(600, 'x');
  DDF_SetLineContext(run, line.c_str(), line.size());
  ASSERT_TRUE(run.context.line.has_value());
  EXPECT_EQ(*run.context.line, std::string(500, 'x'));
  DDF_SetLineContext(run, nullptr, 0);
  EXPECT_FALSE(run.context.line.has_value());
}

// Long messages and entry names are printed whole.
TEST(Report, LongTextsAreKeptWhole) {
  CaptureSink sink;
  Kiln run(sink);
  std::string name(3000, 'N');
  std::string message(3000, 'm');
  DDF_SetEntryContext(run, "[%s]", name.c_str());
  EXPECT_THROW(DDF_ReportError(run, "%s\n", message.c_str()), FatalError);
  EXPECT_EQ(sink.out, "\n\nERROR: " + message + "\nError occurred in entry: [" + name + "]\n");

  sink.out.clear();
  DDF_ReportWarning(run, "%s\n", message.c_str());
  EXPECT_EQ(sink.out, "WARNING: \nWARNING: occurred in entry: [" + name + "]\nWARNING: " + message + "\n");
}

// The shared warning check reads back what the report functions print: each
// context, a message without a line feed that runs into the next warning or
// into other text, and a warning line without its opening line.
TEST(Report, WarningsReadBackWithTheirContext) {
  CaptureSink sink;
  Kiln run(sink);
  LogPrintf(run, "  DDF_InitThings");
  Apply(run, {"things.ddf", 7, "[IMP]", "SPECIAL=WOBBLY;"});
  DDF_ReportWarning(run, "Unknown special '%s'", "WOBBLY");
  Apply(run, {"things.ddf", 1, "[IMP]", nullptr});
  DDF_ReportWarning(run, "Bad value %d\n", 3);
  Apply(run, {nullptr, 0, nullptr, nullptr});
  DDF_ReportWarning(run, "no dot");
  LogPrintf(run, ".\n");
  LogWarning(run, "stray\n");
  using kiln_test::Warning;
  EXPECT_EQ(kiln_test::WarningsIn(sink.out),
            (std::vector<Warning>{{"things.ddf", 7, "[IMP]", "SPECIAL=WOBBLY;", "Unknown special 'WOBBLY'"},
                                  {"things.ddf", 1, "[IMP]", std::nullopt, "Bad value 3\n"},
                                  {"", 0, std::nullopt, std::nullopt, "no dot.\n"},
                                  {"", -1, std::nullopt, std::nullopt, "stray\n"}}))
      << sink.out;
}

// A message is printed as a text: a zero byte in it ends it, and an error's
// context lines, which come after the message, go with it.
TEST(Report, AMessageEndsAtAZeroByte) {
  CaptureSink sink;
  Kiln run(sink);
  Apply(run, {"things.ddf", 7, "[IMP]", "SPECIAL=WOBBLY;"});
  DDF_ReportWarning(run, "odd %c here\n", 0);
  EXPECT_EQ(sink.out,
            "WARNING: \nWARNING: Found problem near line 7 of things.ddf\nWARNING: occurred in entry: [IMP]\n"
            "WARNING: with line contents: SPECIAL=WOBBLY;\nWARNING: odd ");
  sink.out.clear();
  EXPECT_THROW(DDF_ReportError(run, "bad %c here\n", 0), FatalError);
  EXPECT_EQ(sink.out, "\n\nERROR: bad ");
}

// With gcc lines on, every report and console message is also one line on
// standard error, after its console text: at the file as opened and the
// context's line, else after the entry; the message on one line. Every
// message is counted, also without gcc lines, and the console text is the
// same either way.
TEST(Report, DiagnosticLines) {
  const struct {
    const char* name;
    Context context;
    const char* path;  // the file as opened; nullptr: none set
    const char* warning;
    const char* error;
  } kCases[] = {
      {"in a file opened by its path",
       {"sounds.ddf", 7, "[PISTOL]", "X=1;"},
       "./ddf/sounds.ddf",
       "./ddf/sounds.ddf:7: warning: Bad value 3 in two lines",
       "./ddf/sounds.ddf:7: error: Bad value 3 in two lines"},
      {"in a file read without a path", {"sounds.ddf", 1, nullptr, nullptr}, nullptr,
       "sounds.ddf:1: warning: Bad value 3 in two lines", "sounds.ddf:1: error: Bad value 3 in two lines"},
      {"in an entry outside the files",
       {nullptr, 12, "[IMP]  (things.ddf)", nullptr},
       nullptr,
       "kiln: warning: [IMP]  (things.ddf): Bad value 3 in two lines",
       "kiln: error: [IMP]  (things.ddf): Bad value 3 in two lines"},
      {"outside files and entries", {nullptr, 12, nullptr, nullptr}, nullptr,
       "kiln: warning: Bad value 3 in two lines", "kiln: error: Bad value 3 in two lines"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string out[2];
    for (bool gcc : {false, true}) {
      CaptureSink sink;
      Kiln run(sink);
      run.diagnostics.gcc_lines = gcc;
      Apply(run, c.context);
      if (c.path) run.context.path = c.path;
      DDF_ReportWarning(run, "Bad value %d\nin\ttwo lines \n", 3);
      EXPECT_THROW(DDF_ReportError(run, "Bad value %d\nin\ttwo lines \n", 3), FatalError);
      EXPECT_EQ(run.diagnostics.warnings, 1);
      EXPECT_EQ(run.diagnostics.errors, 1);
      EXPECT_EQ(sink.err, gcc ? std::string(c.warning) + "\n" + c.error + "\n" : "");
      out[gcc] = sink.out;
    }
    EXPECT_EQ(out[true], out[false]);
  }

  CaptureSink sink;
  Kiln run(sink);
  run.diagnostics.gcc_lines = true;
  LogWarning(run, "odd\n");
  LogNotice(run, "a notice");
  EXPECT_THROW(LogFatal(run, "bad %d", 3), FatalError);
  LogDiagnosticSummary(run);
  EXPECT_EQ(sink.out, "WARNING: odd\nERROR: bad 3");
  EXPECT_EQ(sink.err, "kiln: warning: odd\nkiln: warning: a notice\nkiln: error: bad 3\nkiln: 2 warnings, 1 error\n");
}

TEST(Console, FunctionsPrefixAndRoute) {
  CaptureSink sink;
  Kiln run(sink);
  LogPrintf(run, "  %s", "DDF_InitSounds");
  LogWarning(run, "odd %s\n", "value");
  LogErrorStream(run, "to stderr %d\n", 5);
  EXPECT_THROW(LogFatal(run, "bad %d", 3), FatalError);
  EXPECT_EQ(sink.out, "  DDF_InitSoundsWARNING: odd value\nERROR: bad 3");
  EXPECT_EQ(sink.err, "to stderr 5\n");
}

}  // namespace

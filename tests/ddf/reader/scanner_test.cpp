/*
 * Feeds texts to the definition scanner and compares the callbacks it makes and the console text
 * it prints with what is expected. Scan and ReadAll hand a text to the reader together with
 * RecordingInfo, whose callbacks log into the string that g_events points at, so that pointer has
 * to be set before any read. A table of texts covers whole reads, further tests call
 * DDF_ProcessChar, DDF_ScanTake and DDF_PlainBlock directly, and random texts check that the fast
 * path gives the same result as reading character by character. The last test reads definition
 * files from a corpus on disk, if there is one.
 */
#include "ddf/reader/scanner.h"

#include <gtest/gtest.h>


#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ddf/reader/read_file.h"
#include "ddf/types/definition_types.h"
#include "driver/kiln.h"
#include "kiln_test_util.h"

namespace {

// The callbacks are plain functions; they log into the recorder of the test
// that is running.
std::string* g_events = nullptr;

// Dereferences g_events without a check, so a callback outside a ScannerTest or ReadAll, where the
// pointer is null, crashes.
void Append(const std::string& event) {
  // The separator is written only after an earlier event, so a log emptied between two scans
  // starts again without a leading "; ".
  if (!g_events->empty()) *g_events += "; ";
  *g_events += event;
}
void OnEntryStart(TypesRun&, const char* name) { Append(std::string("start '") + name + "'"); }
// The index counts the values of one command from 0, and `last` tells a terminator from a comma:
// X=1,2; logs "field 'X' '1' 0 more; field 'X' '2' 1 last". The value is logged as a C string, so
// it ends at its first zero byte.
void OnField(TypesRun&, const char* command, const char* value, int index, bool last) {
  Append(std::string("field '") + command + "' '" + value + "' " + std::to_string(index) + (last ? " last" : " more"));
}
void OnEntryEnd(TypesRun&) { Append("end"); }
void OnClearAll(TypesRun&) { Append("clear"); }

// With the default of one entry per dot the console shows a dot for each entry started. The file
// name and start tag here must stay the ones that Fatal, Warning and kTag spell out, or every
// expected text is off.
ReadInfo RecordingInfo(int entries_per_dot = 1) {
  return ReadInfo{"DDF_InitTest", "test.ddf", "TEST", entries_per_dot, OnEntryStart, OnField, OnEntryEnd, OnClearAll};
}

// The console text of a fatal error or a warning raised in test.ddf.
std::string Fatal(const std::string& message, int line, const char* entry = nullptr, const char* contents = nullptr) {
  // The message brings its own line feed, which is why nothing separates it from "Error occurred".
  // The two line feeds at the front end the row of progress dots.
  std::string text = "\n\nERROR: " + message + "Error occurred near line " + std::to_string(line) + " of test.ddf\n";
  // A null entry or contents leaves its line out, as for an error before the first entry or one
  // found at the end of the text. The entry is given with its brackets, "[A]".
  if (entry) text += std::string("Error occurred in entry: ") + entry + "\n";
  if (contents) text += std::string("Line contents: ") + contents + "\n";
  return text;
}

// Here the place comes before the message, the reverse of a fatal error, and no line feeds lead: a
// warning goes straight after the progress dots, as in ".WARNING: ".
std::string Warning(const std::string& message, int line, const char* entry, const char* contents) {
  std::string text = "WARNING: \nWARNING: Found problem near line " + std::to_string(line) + " of test.ddf\n";
  if (entry) text += std::string("WARNING: occurred in entry: ") + entry + "\n";
  if (contents) text += std::string("WARNING: with line contents: ") + contents + "\n";
  return text + "WARNING: " + message;
}

// Googletest builds a new fixture for each test, so the log, the console text and the run start
// fresh in each; within one test they carry over from one Scan to the next.
class ScannerTest : public testing::Test {
 protected:
  ScannerTest() { g_events = &events; }
  // Leaves no pointer to the `events` string that is about to be destroyed.
  ~ScannerTest() override { g_events = nullptr; }

  // Scans `text` as test.ddf; returns false after a fatal error.
  bool Scan(const std::string& text, int entries_per_dot = 1) {
    // The reader takes a writable buffer and cuts defines out of it, so it gets a copy and the
    // caller's text can be scanned again.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    try {
      // The size leaves out the terminating zero added above. It has to be passed because some
      // texts hold zero bytes of their own.
      DDF_ReadText(run, RecordingInfo(entries_per_dot), copy.data(), text.size());
    } catch (const FatalError&) {
      // What was logged and printed before the error stays in `events` and `sink`, where the cases
      // compare it.
      return false;
    }
    return true;
  }

  std::string events;
  // Must stay above `run`, which is built from it: members are initialized in the order of their
  // declaration.
  CaptureSink sink;
  // One run serves all the scans of a test, so state that outlives a file, such as a pending
  // escape, reaches the next Scan.
  Kiln run{sink};
};

struct ScanCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores only.
  const char* name;
  std::string text;
  // False when a fatal error ends the read. The events are then those made before it, without an
  // "end" for the entry that was open.
  bool completes;
  std::string events;
  std::string output;  // the whole console text
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

const std::string kTag = "<TEST>\n";

// Each completed read prints its dots and then one line feed, so two entries give "..\n"; a fatal
// read has no such ending and goes from the dots into the error text. Warnings follow the dot of
// the entry they occur in. A token may have 1023 characters, and one of 1024 is fatal at the next
// character. The last case also shows that line contents are cut at 500 characters: the 6 of "[A]
// X=" and 494 of the value.
std::vector<ScanCase> ScanCases() {
  return {
      // Files without entries.
      {"EmptyFile", "", true, "", "\n"},
      {"OnlyWhiteSpaceAndComments", " \t\n{ outer { inner } still outer }\n// to the end\n", true, "", "\n"},
      {"OnlyTheStartTag", "<TEST>", true, "", "\n"},
      {"TagInLowerCaseWithSpaces", "< test >\n[A]", true, "start 'A'; end", ".\n"},

      // Entry names.
      {"EntryNameUnderscoreAndCase", kTag + "[shotgun_guy]", true, "start 'SHOTGUN GUY'; end", ".\n"},
      {"EntryNameDropsOtherCharacters", kTag + "[A-B:3]", true, "start 'AB:3'; end", ".\n"},
      {"EmptyEntryName", kTag + "[]", true, "start ''; end", ".\n"},
      {"EntryEndsBeforeTheNextStarts", kTag + "[A] X=1;\n[B] Y=2;", true,
       "start 'A'; field 'X' '1' 0 last; end; start 'B'; field 'Y' '2' 0 last; end", "..\n"},

      // Commands and values.
      {"QuotedValueKeepsCaseAndSpace", kTag + "[A] LUMP_NAME=\"ds pistol\";", true,
       "start 'A'; field 'LUMP NAME' 'ds pistol' 0 last; end", ".\n"},
      {"ValuesSeparatedByCommas", kTag + "[A] X=a b,c;", true, "start 'A'; field 'X' 'AB' 0 more; field 'X' 'C' 1 last; end",
       ".\n"},
      {"QuotedAndUnquotedPartsJoin", kTag + "[A] X=abc\"Def\";", true, "start 'A'; field 'X' 'ABCDef' 0 last; end", ".\n"},
      {"CommaInsideBracketsBelongsToTheValue", kTag + "[A] X=f(a,b);", true, "start 'A'; field 'X' 'F(A,B)' 0 last; end",
       ".\n"},
      {"IndexRestartsAfterTerminator", kTag + "[A] X=1,2; Y=3;", true,
       "start 'A'; field 'X' '1' 0 more; field 'X' '2' 1 last; field 'Y' '3' 0 last; end", ".\n"},
      {"EachValueGetsTheCommandBeforeIt", kTag + "[A] lump_name=1; x=2,3; y{c}z=\"4\";\n[b] w=5;", true,
       "start 'A'; field 'LUMP NAME' '1' 0 last; field 'X' '2' 0 more; field 'X' '3' 1 last; field 'YZ' '4' 0 last; "
       "end; start 'B'; field 'W' '5' 0 last; end",
       "..\n"},
      {"CommandDropsOtherCharacters", kTag + "[A] x-y.z=1;", true, "start 'A'; field 'XY.Z' '1' 0 last; end", ".\n"},
      {"ValueCharactersAreUpperCased", kTag + "[A] X=a-b:c.[d]\\!=#%@?;", true,
       "start 'A'; field 'X' 'A-B:C.[D]\\!=#%@?' 0 last; end", ".\n"},
      {"StringEscapes", kTag + "[A] X=\"a\\\"b\\\\c\\nd_e{f}\";", true, "start 'A'; field 'X' 'a\"b\\c\nd_e{f}' 0 last; end",
       ".\n"},
      {"IllegalCharacterWarnsAndIsDropped", kTag + "[A]\nX=a/b;", true, "start 'A'; field 'X' 'AB' 0 last; end",
       "." + Warning("DDF: Illegal character '/' found.\n", 3, "[A]", "X=a/b;") + "\n"},
      {"BinaryBytesInValueAreDropped", kTag + "[A] X=a" + std::string("\x01\x7f\xff", 3) + std::string(1, '\0') + "b;",
       true, "start 'A'; field 'X' 'AB' 0 last; end", ".\n"},
      {"StraySemicolonKeepsThePartialName", kTag + "[A]\nFOO; BAR=1;", true, "start 'A'; field 'FOOBAR' '1' 0 last; end",
       "." + Warning("Badly formed command: Unexpected semicolon `;'\n", 3, "[A]", "FOO; BAR=1;") + "\n"},
      {"UnterminatedCommandAtEndIsDropped", kTag + "[A] X=1", true, "start 'A'; end", ".\n"},
      {"MissingSemicolonSwallowsTheNextEntry", kTag + "[A] X=1\n[B] Y=2;", true,
       "start 'A'; field 'X' '1[B]Y=2' 0 last; end", ".\n"},

      // Comments.
      {"SlashesStartALineComment", kTag + "[A] X=1; // Y=2; [B]\nZ=3;", true,
       "start 'A'; field 'X' '1' 0 last; field 'Z' '3' 0 last; end", ".\n"},
      {"LineCommentAtEndOfText", kTag + "[A] X=1; //", true, "start 'A'; field 'X' '1' 0 last; end", ".\n"},
      {"SlashesInsideAStringAreText", kTag + "[A] X=\"a//b\";", true, "start 'A'; field 'X' 'a//b' 0 last; end", ".\n"},
      {"NestedCommentEndsAtItsOwnBrace", kTag + "[A] { a { b } X=1; } Y=2;", true, "start 'A'; field 'Y' '2' 0 last; end",
       ".\n"},
      {"CommentInsideAValue", kTag + "[A] X=a{note}b;", true, "start 'A'; field 'X' 'AB' 0 last; end", ".\n"},
      {"ClosingBraceOutsideComment", kTag + "[A]\nX=1; }", false, "start 'A'; field 'X' '1' 0 last",
       "." + Fatal("DDF: Encountered '}' without previous '{'.\n", 3, "[A]", "X=1; }")},
      {"UnclosedComment", kTag + "[A]\n{ X=1;\n", false, "start 'A'",
       "." + Fatal("Unclosed comments detected.\n", 4, "[A]")},

      // Tags.
      {"TextBeforeTheTag", "X<TEST>", false, "", Fatal("DDF: File must start with a tag!\n", 1)},
      {"WrongStartTag", "<THINGS>", false, "", Fatal("Start tag <TEST> expected, found <THINGS>!\n", 1)},

      // Brackets.
      {"SemicolonInsideBrackets", kTag + "[A]\nX=f(a;", false, "start 'A'",
       "." + Fatal("Missing ')' bracket in ddf command.\n", 3, "[A]", "X=f(a;")},
      {"UnexpectedClosingBracket", kTag + "[A]\nX=a);", false, "start 'A'",
       "." + Fatal("Unexpected `)' bracket.\n", 3, "[A]", "X=a);")},
      {"UnclosedBracketsAtEnd", kTag + "[A]\nX=f(a", false, "start 'A'",
       "." + Fatal("Unclosed () brackets detected.\n", 3, "[A]")},

      // #CLEARALL.
      {"ClearAllBeforeFirstEntry", kTag + "#clearall\n[A]", true, "clear; start 'A'; end", ".\n"},
      {"ClearAllInsideEntry", kTag + "[A]\n#CLEARALL\n", false, "start 'A'",
       "." + Fatal("#CLEARALL cannot be used inside an entry !\n", 3, "[A]", "#CLEARALL")},
      {"ClearAllOnFirstLineIsNotRecognised", "#CLEARALL", false, "", Fatal("DDF: File must start with a tag!\n", 1)},

      // #DEFINE.
      {"DefineSubstitutesWholeValues", "#DEFINE BIG 100\n" + kTag + "[A] X=BIG; Y=big; Z=\"big\"; W=BIGGER;", true,
       "start 'A'; field 'X' '100' 0 last; field 'Y' '100' 0 last; field 'Z' 'big' 0 last; field 'W' 'BIGGER' 0 last; end",
       ".\n"},
      // Every value of a list is looked up, the first, the middle and the last.
      {"DefineInEveryValuePosition", "#DEFINE FL SHOOTABLE\n" + kTag + "[A] X=FL,FL,FL; Y=a,FL; Z=FL,b,c;", true,
       "start 'A'; field 'X' 'SHOOTABLE' 0 more; field 'X' 'SHOOTABLE' 1 more; field 'X' 'SHOOTABLE' 2 last; "
       "field 'Y' 'A' 0 more; field 'Y' 'SHOOTABLE' 1 last; "
       "field 'Z' 'SHOOTABLE' 0 more; field 'Z' 'B' 1 more; field 'Z' 'C' 2 last; end",
       ".\n"},
      {"DefineReplacementIsUsedAsWritten", "#DEFINE PAIR a_b, \"c\"\n" + kTag + "[A] X=PAIR;", true,
       "start 'A'; field 'X' 'a_b, \"c\"' 0 last; end", ".\n"},
      {"DefineWithCarriageReturnEndsInSpace", "#DEFINE BIG 100\r\n<TEST>\r\n[A] X=BIG;\r\n", true,
       "start 'A'; field 'X' '100 ' 0 last; end", ".\n"},
      {"DefineCarriageReturnsOnEveryLineEndInSpace", "#DEFINE TWO a\r\\\r\nb\r\n<TEST>\r\n[A] X=TWO;\r\n", true,
       "start 'A'; field 'X' 'a \\ \nb ' 0 last; end", ".\n"},
      {"DefineContinuationLinesAreCounted", "#DEFINE TWO a\\\nb\n" + kTag + "[A] X=TWO;\n}", false,
       "start 'A'; field 'X' 'a\\\nb' 0 last", "." + Fatal("DDF: Encountered '}' without previous '{'.\n", 5, "[A]", "}")},
      // A zero byte in a string ends the value the define table is asked about.
      {"DefineNameBeforeAZeroByteInAString", "#DEFINE BIG 100\n" + kTag + "[A] X=\"BIG" + std::string(1, '\0') + "x\"; Y=BIG\"\";",
       true, "start 'A'; field 'X' '100' 0 last; field 'Y' '100' 0 last; end", ".\n"},
      {"DefineInsideAComment", kTag + "{\n#DEFINE BIG 100\n}[A] X=BIG;", true, "start 'A'; field 'X' '100' 0 last; end",
       ".\n"},
      {"Redefinition", "#DEFINE BIG 100\n#define BIG 200\n" + kTag, false, "", Fatal("Redefinition of 'BIG'\n", 3)},
      // A define is cut out of the text; messages still show its line as written.
      {"LineContextAfterADefine", kTag + "#DEFINE A 1\n}", false, "",
       Fatal("DDF: Encountered '}' without previous '{'.\n", 3, nullptr, "#DEFINE A 1")},
      {"DefineAtEndOfText", kTag + "#DEFINE", false, "", Fatal("#DEFINE '' as what?!\n", 2, nullptr, "#DEFINE")},
      {"DefineNameAtEndOfText", kTag + "#DEFINE BIG", false, "", Fatal("#DEFINE 'BIG' as what?!\n", 2, nullptr, "#DEFINE BIG")},

      // The token limit.
      {"LongestToken", kTag + "[A] X=" + std::string(1023, 'v') + ";", true,
       "start 'A'; field 'X' '" + std::string(1023, 'V') + "' 0 last; end", ".\n"},
      {"TokenTooLong", kTag + "[A] X=" + std::string(1024, 'v') + ";", false, "start 'A'",
       "." + Fatal("DDF_MainProcessChar: Read Buffer Size Exceeded, Size: 1024\n", 2, "[A]",
                   ("[A] X=" + std::string(494, 'v')).c_str())},
  };
}

// Joins the fixture with the table, so each row runs as a test of its own with its own run and
// log.
class ScanCaseTest : public ScannerTest, public testing::WithParamInterface<ScanCase> {};

TEST_P(ScanCaseTest, EventsAndConsole) {
  const ScanCase& c = GetParam();
  // Scan has to run first, since it fills the two strings compared below. Both are compared whole,
  // so a callback or warning too many fails as one too few does.
  EXPECT_EQ(Scan(c.text), c.completes);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(sink.out, c.output);
}

// Uses the case's name instead of a number, so a single row can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Scanner, ScanCaseTest, testing::ValuesIn(ScanCases()),
                         [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST_F(ScannerTest, ProgressDotPerStartedGroupOfEntries) {
  std::string text = kTag;
  // Seventeen entries in groups of eight make three dots, as the group begun by the last entry
  // counts too; rounding down would give two.
  for (int i = 0; i < 17; ++i) text += "[E" + std::to_string(i) + "]\n";
  EXPECT_TRUE(Scan(text, 8));
  EXPECT_EQ(sink.out, "...\n");
  // The sink keeps collecting over several scans, so the first scan's dots must go before the
  // second is compared.
  sink.out.clear();
  EXPECT_TRUE(Scan(text, 0));  // below 1 counts as 1
  EXPECT_EQ(sink.out, std::string(17, '.') + "\n");
}

TEST_F(ScannerTest, ContextIsClearedAfterEachFile) {
  // The text ends with the entry still open and its line counted, so file, entry and line all had
  // a value to be cleared.
  EXPECT_TRUE(Scan("#DEFINE BIG 1\n" + kTag + "[A]\nX=BIG;\n"));
  EXPECT_FALSE(run.context.file.has_value());
  EXPECT_FALSE(run.context.entry.has_value());
  EXPECT_FALSE(run.context.line.has_value());
  // The define table belongs to one file: the same name may be defined again
  // in the next one, and the old definition is gone.
  events.clear();
  EXPECT_TRUE(Scan(kTag + "[A] X=BIG;"));
  EXPECT_EQ(events, "start 'A'; field 'X' 'BIG' 0 last; end");
  // Had BIG been kept from the first scan, this would end in the fatal redefinition error.
  EXPECT_TRUE(Scan("#DEFINE BIG 2\n" + kTag));
}

// Thousands of defines in one file: each name is found as written (letter
// case significant, no prefix matches), and redefining one of the first is
// still fatal.
TEST_F(ScannerTest, ManyDefinesMatchExactly) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "#DEFINE N" + std::to_string(i) + " v" + std::to_string(i) + "\n";
  // An unquoted value is upper-cased before the lookup and a quoted one is not, so "Big" finds the
  // define while BIG stays as it is. N300 must not be taken for N30, nor N30000 for N300.
  text += "#DEFINE Big lower\n" + kTag + "[A] X=N0,N2999,N1500,\"Big\",BIG,N300,N30000;";
  ASSERT_TRUE(Scan(text));
  EXPECT_EQ(events,
            "start 'A'; field 'X' 'v0' 0 more; field 'X' 'v2999' 1 more; field 'X' 'v1500' 2 more; "
            "field 'X' 'lower' 3 more; field 'X' 'BIG' 4 more; field 'X' 'v300' 5 more; field 'X' 'N30000' 6 last; end");
  sink.out.clear();
  EXPECT_FALSE(Scan(text + "\n#DEFINE N7 again\n"));
  EXPECT_EQ(sink.out, "." + Fatal("Redefinition of 'N7'\n", 3005, "[A]", "#DEFINE N7 again"));
}

// A backslash at the very end of a string's file escapes the first string
// character of the next file.
TEST_F(ScannerTest, PendingEscapeOutlivesTheFile) {
  // The text stops inside the string, right after its backslash. The unfinished command is dropped
  // without an error, but the escape stays pending in `run`.
  EXPECT_TRUE(Scan(kTag + "[A] X=\"\\"));
  events.clear();
  EXPECT_TRUE(Scan(kTag + "[A] X=\"n\";"));
  // The leftover backslash and this file's n together make a line feed.
  EXPECT_EQ(events, "start 'A'; field 'X' '\n' 0 last; end");
}

// One step of the scanner: the event that a character gives in a state, and what an empty buffer
// holds afterwards. An empty `buffer` means that the character was not kept.
struct CharCase {
  ScanState state;
  char character;
  ScanEvent event;
  const char* buffer;
};

// The same character can mean different things by state: '_' becomes a space in tags, commands and
// values but stays in strings, and letters are upper-cased in commands and values only. A bracket
// in a value is both kept and reported by an event of its own.
TEST(ProcessChar, ClassifiesByState) {
  const CharCase cases[] = {
      {kBeforeTag, '<', kEventTagStart, ""},      {kBeforeTag, ' ', kEventNone, ""},
      {kBeforeTag, '{', kEventCommentStart, ""},  {kInTag, 'x', kEventOk, "x"},
      {kInTag, '_', kEventOk, " "},                {kInTag, '>', kEventTagEnd, ""},
      {kBeforeEntry, 'x', kEventNone, ""},         {kBeforeEntry, '[', kEventEntryStart, ""},
      {kInEntryName, 'a', kEventOk, "a"},         {kInEntryName, ':', kEventOk, ":"},
      {kInEntryName, '.', kEventNone, ""},        {kInEntryName, ']', kEventEntryEnd, ""},
      {kInCommand, '=', kEventCommandEnd, ""},    {kInCommand, ';', kEventStraySemicolon, ""},
      {kInCommand, '[', kEventEntryStart, ""},    {kInCommand, '(', kEventOk, "("},
      {kInCommand, '"', kEventNone, ""},           {kInCommand, 'q', kEventOk, "Q"},
      {kInCommand, '_', kEventOk, " "},            {kInValue, '"', kEventStringStart, ""},
      {kInValue, ';', kEventTerminator, ""},       {kInValue, ',', kEventSeparator, ""},
      {kInValue, '(', kEventOpenBracket, "("},    {kInValue, ')', kEventCloseBracket, ")"},
      {kInValue, 'q', kEventOk, "Q"},              {kInValue, '_', kEventOk, " "},
      {kInValue, '\t', kEventNone, ""},            {kInValue, '\x80', kEventNone, ""},
      {kInComment, 'x', kEventNone, ""},           {kInComment, '{', kEventCommentStart, ""},
      {kInComment, '}', kEventCommentEnd, ""},    {kInString, '"', kEventStringEnd, ""},
      {kInString, ' ', kEventOk, " "},             {kInString, '_', kEventOk, "_"},
      {kInString, '{', kEventOk, "{"},             {kInString, 'q', kEventOk, "q"},
  };
  for (const CharCase& c : cases) {
    // Run and buffer are new for each case, so no character or escape of an earlier one shows in
    // the result.
    CaptureSink sink;
    Kiln run(sink);
    TokenBuffer buffer;
    EXPECT_EQ(DDF_ProcessChar(run, c.character, buffer, c.state), c.event)
        << "state " << c.state << " character " << static_cast<int>(c.character);
    EXPECT_STREQ(buffer.text, c.buffer) << "state " << c.state << " character " << static_cast<int>(c.character);
    // A stray semicolon is only an event at this level; its warning appears when a whole text is
    // read.
    EXPECT_EQ(sink.out, "");
  }
}

TEST(ProcessChar, EscapesInStrings) {
  CaptureSink sink;
  Kiln run(sink);
  TokenBuffer buffer;
  // The literal is eight characters: \n, \\, \" and \q. They give four: a line feed, a backslash,
  // a quote and, as q is no known escape, just the q.
  for (char c : std::string("\\n\\\\\\\"\\q"))
    DDF_ProcessChar(run, c, buffer, kInString);
  EXPECT_STREQ(buffer.text, "\n\\\"q");
  EXPECT_FALSE(run.escape_pending);
}

TEST(ProcessChar, FullBufferIsFatal) {
  CaptureSink sink;
  Kiln run(sink);
  TokenBuffer buffer;
  // Fills the buffer to 1024 characters without going through the scanner, so the next call meets
  // it already full.
  for (int i = 0; i < 1024; ++i) buffer.Append('A');
  // A space in a value is normally dropped and needs no room, yet it is fatal here: the full
  // buffer counts before the character itself does.
  EXPECT_THROW(DDF_ProcessChar(run, ' ', buffer, kInValue), FatalError);
  EXPECT_EQ(sink.out, "\n\nERROR: DDF_MainProcessChar: Read Buffer Size Exceeded, Size: 1024\n");
}

TEST(ProcessChar, BadStateIsFatalWithoutContext) {
  CaptureSink sink;
  Kiln run(sink);
  // Sets a file name that the message could show, so that its absence from the expected text means
  // something.
  DDF_SetFileContext(run, "test.ddf");
  TokenBuffer buffer;
  EXPECT_THROW(DDF_ProcessChar(run, 'x', buffer, static_cast<ScanState>(42)), FatalError);
  EXPECT_EQ(sink.out, "ERROR: DDF_MainProcessChar: INTERNAL ERROR: Bad status value 42 !\n");
}

// The fast path skips and appends exactly what DDF_ProcessChar would,
// sees the events of characters that give nothing else, and leaves to the
// reading loop every other character and those the loop looks at itself
// ('\n', '#', "//").
TEST(ScanTake, AgreesWithProcessChar) {
  // Relies on the states being consecutive values from kBeforeTag to kInString; a state added
  // outside that range would go untested.
  for (int state = kBeforeTag; state <= kInString; ++state) {
    for (int c = 0; c < 256; ++c) {
      const ScanTake take = DDF_ScanTake(static_cast<ScanState>(state), static_cast<unsigned char>(c));
      // A slash matters to the loop only where "//" can start a comment, which it cannot do inside
      // a string or a comment.
      const bool loop_looks = c == '\n' || c == '#' || (c == '/' && state != kInString && state != kInComment);
      if (loop_looks) {
        EXPECT_TRUE(take.kind == ScanTake::kStop || take.kind == ScanTake::kLineFeed) << "state " << state << " character " << c;
      }
      // In a string a line feed is part of the text, so there it must be kStop and not kLineFeed.
      EXPECT_EQ(take.kind == ScanTake::kLineFeed, c == '\n' && state != kInString) << "state " << state;
      // kStop makes no promise about the character, it only hands it to the loop, so there is
      // nothing to compare.
      if (take.kind == ScanTake::kStop) continue;
      CaptureSink sink;
      Kiln run(sink);
      TokenBuffer buffer;
      ScanEvent event = DDF_ProcessChar(run, static_cast<char>(c), buffer, static_cast<ScanState>(state));
      // kAppend must stand for exactly one character kept, already in its final form, such as 'Q'
      // for a q in a value.
      if (take.kind == ScanTake::kAppend) {
        EXPECT_EQ(event, kEventOk) << "state " << state << " character " << c;
        ASSERT_EQ(buffer.length, 1u) << "state " << state << " character " << c;
        EXPECT_EQ(buffer.text[0], take.out) << "state " << state << " character " << c;
      } else {
        // A skipped character and a line feed both count as kEventNone; only kEvent names an
        // event. Nothing may be buffered in this branch, so '(' in a value, which is kept and also
        // gives an event, can only be kStop.
        EXPECT_EQ(event, take.kind == ScanTake::kEvent ? take.event : kEventNone) << "state " << state << " character " << c;
        EXPECT_EQ(buffer.length, 0u) << "state " << state << " character " << c;
      }
      // A character that makes DDF_ProcessChar print something must therefore be kStop.
      EXPECT_EQ(sink.out, "") << "state " << state << " character " << c;
      EXPECT_FALSE(run.escape_pending);
    }
  }
  // Escapes are always the character-by-character path's.
  EXPECT_EQ(DDF_ScanTake(kInString, '\\').kind, ScanTake::kStop);
}

// Everything one read produced: events, console text, and whether it ended
// in a fatal error.
std::string ReadAll(void (*read)(ReaderRun&, const ReadInfo&, char*, std::size_t), const std::string& text) {
  std::string recorded;
  g_events = &recorded;
  CaptureSink sink;
  Kiln run(sink);
  // Each reader gets a copy of its own, since reading changes the buffer; otherwise the second
  // would see what the first left.
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  bool fatal = false;
  try {
    read(run, RecordingInfo(2), copy.data(), text.size());
  } catch (const FatalError&) {
    fatal = true;
  }
  // `recorded` is local, so the pointer must not outlive this call.
  g_events = nullptr;
  // One string holds all the results, so a single comparison covers them. The escape flag is part
  // of it because it would change how the next file is read.
  return recorded + "\n--\n" + sink.out + (fatal ? "\n--fatal" : "\n--complete") +
         (run.escape_pending ? " escape" : "");
}

// Random texts made of the pieces that steer the scanner read the same with
// and without the fast path.
TEST(ScanFastPath, SameResultAsCharacterByCharacter) {
  // The long pieces are there for the limits: two runs of 700 letters in one token make 1400
  // characters, above the 1023 allowed.
  const std::vector<std::string> pieces = {
      "<TEST>", "<", ">", "[A]", "[b_2:7]", "[", "]", "X", "state(a)", "=", ";", ",", "(", ")", "\"", "\\",
      "{", "}", "//", "/", "\n", "\r\n", " ", "\t", "_", "#DEFINE F 1\n", "#define G \"q\"\n", "#CLEARALL",
      "#", "F", "G", "a", "Z", "9", ".", ":", "!", "%", "?", "~", "'", "&", "\x01", "\x7f", "\x80", "\xff",
      std::string(1, '\0'), std::string(700, 'A'), std::string(400, ' '), "n",
  };
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(20260);
  for (int round = 0; round < 4000; ++round) {
    // One round in eight has no start tag put before it, so that errors before and in the tag are
    // compared too.
    std::string text = round % 8 == 0 ? "" : "<TEST>\n";
    int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    ASSERT_EQ(ReadAll(DDF_ReadText, text), ReadAll(DDF_ReadTextCharByChar, text)) << "text: " << text;
  }
}

// Texts with long runs of the characters the fast path takes a run at a time
// (in entry names, commands, values, strings and comments) read the same with
// and without it: runs that cross sixteen-byte blocks, end at the end of the
// text or at the token limit, mix cases, '_', line feeds and bytes >= 0x80.
TEST(ScanFastPath, PlainRunsReadAsCharacterByCharacter) {
  const std::string plain = "abcxyzABCXYZ0189_:-.=%!?@[]()";
  // The zero byte is added separately because a string built from a literal would end at it.
  const std::string other = std::string(" \t\r\n\"#;,{}/\\'&~<>\x01\x80\xe9\xff") + std::string(1, '\0');
  std::mt19937 random(41);
  const auto run_of = [&](std::size_t length) {
    std::string run;
    // About nine characters in ten are plain, which makes runs long enough for whole blocks but
    // still broken at random places.
    for (std::size_t i = 0; i < length; ++i)
      run += random() % 10 ? plain[random() % plain.size()] : other[random() % other.size()];
    return run;
  };
  const auto length = [&]() -> std::size_t {
    switch (random() % 6) {
      // Gives 1005 to 1034, on both sides of the limit. The other cases give 0 to 3 and, most
      // often, 0 to 47, which is up to three blocks.
      case 0: return 1005 + random() % 30;  // about the token limit
      case 1: return random() % 4;
      default: return random() % 48;
    }
  };
  // Tokens that reach the limit within a run or just at its end, and what
  // follows them (the fatal character is the next one, whatever it is).
  for (const char* after : {" \n x;", "\n", ";", "x", "\"q\";", "{c}"}) {
    for (std::size_t size = 1021; size <= 1026; ++size) {
      // These starts put the run into a value, a string, an entry name, a command and a comment.
      // In the comment no token grows, so the limit must not strike there.
      for (const char* before : {"[A] X=", "[A] X=\"", "[", "[A] ", "[A] X={"}) {
        const std::string text = kTag + before + std::string(size, 'q') + after + "\n[B]";
        ASSERT_EQ(ReadAll(DDF_ReadText, text), ReadAll(DDF_ReadTextCharByChar, text)) << "text: " << text;
      }
    }
  }
  for (int round = 0; round < 3000; ++round) {
    std::string text = "<TEST>\n";
    const int parts = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < parts; ++i) {
      // Each part: the text before a run, the run, the text after it.
      static const char* const kParts[][2] = {{"[", "]\n"}, {"", "="}, {"", ";\n"}, {"X=\"", "\";"}, {"{", "}"}, {"", ""}};
      // The 6 is the number of rows in kParts and has to change with it.
      const auto& part = kParts[random() % 6];
      text.append(part[0]).append(run_of(length())).append(part[1]);
    }
    // Often the text ends inside a run.
    if (random() % 3 == 0) text.resize(7 + random() % (text.size() - 6));
    ASSERT_EQ(ReadAll(DDF_ReadText, text), ReadAll(DDF_ReadTextCharByChar, text)) << "text: " << text;
  }
}

// Entry names and commands are upper-cased whole, whatever their length.
TEST_F(ScannerTest, NamesAndCommandsUpperCasedAtAnyLength) {
  const std::string letters = "aBcdEfghIjklMnopQrstUvwxYz_09";
  std::mt19937 random(3);
  std::vector<std::size_t> lengths;
  // Lengths 1 to 40 fall before, on and after the ends of the first two sixteen-byte blocks; those
  // from 1010 reach the longest token allowed.
  for (std::size_t n = 1; n <= 40; ++n) lengths.push_back(n);
  for (std::size_t n = 1010; n <= 1023; ++n) lengths.push_back(n);
  for (std::size_t n : lengths) {
    std::string name, command;
    for (std::size_t i = 0; i < n; ++i) name += letters[random() % letters.size()];
    for (std::size_t i = 0; i < n; ++i) command += letters[random() % letters.size()];
    // Works out the expected text one character at a time, independently of the scanner. The cast
    // to unsigned char is needed because toupper is undefined for negative values other than EOF.
    const auto expected = [](std::string text) {
      for (char& c : text) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return text;
    };
    events.clear();
    ASSERT_TRUE(Scan(kTag + "[" + name + "]\n" + command + "=1;")) << n;
    EXPECT_EQ(events, "start '" + expected(name) + "'; field '" + expected(command) + "' '1' 0 last; end") << n;
  }
}

// The run the reader takes at once (sixteen bytes at a time where the target
// has SSE2) is the one DDF_ScanTake gives a character at a time: the leading
// characters it appends (skips, in a state that appends none), every byte at
// every place of a block, and random blocks.
TEST(ScanFastPath, PlainBlockAgreesWithScanTake) {
  std::mt19937 random(5);
  for (int s = kBeforeTag; s <= kInString; ++s) {
    const ScanState state = static_cast<ScanState>(s);
    std::string appended, skipped;
    for (int c = 0; c < 256; ++c) {
      const ScanTake take = DDF_ScanTake(state, static_cast<unsigned char>(c));
      if (take.kind == ScanTake::kAppend) appended += static_cast<char>(c);
      if (take.kind == ScanTake::kSkip) skipped += static_cast<char>(c);
    }
    // A state that appends anything is tested by its appended characters, and one that appends
    // nothing, such as kInComment, by those it skips. DDF_PlainBlock has to make the same choice.
    const ScanTake::Kind kind = appended.empty() ? ScanTake::kSkip : ScanTake::kAppend;
    const std::string& members = appended.empty() ? skipped : appended;
    // The blocks below pick characters modulo the size of `members`, which would divide by zero if
    // it were empty.
    ASSERT_FALSE(members.empty()) << "state " << state;
    // An ASSERT that fails in here leaves only the lambda, so the blocks after it are still
    // compared.
    const auto compare = [&](const char* block) {
      std::size_t run = 0;
      std::string expected;
      for (; run < 16; ++run) {
        const ScanTake take = DDF_ScanTake(state, static_cast<unsigned char>(block[run]));
        // The run ends at the first character of another kind, even if more of the wanted kind
        // follow.
        if (take.kind != kind) break;
        expected += take.out;
      }
      char out[16];
      ASSERT_EQ(DDF_PlainBlock(state, block, out), run)
          << "state " << state << " block " << testing::PrintToString(std::string(block, 16));
      // Only the first `run` characters of `out` are compared, and only in an appending state;
      // what lies behind them is left open.
      if (kind == ScanTake::kAppend) {
        EXPECT_EQ(std::string(out, run), expected) << "state " << state;
      }
    };
    for (int c = 0; c < 256; ++c) {
      for (int at = 0; at < 16; ++at) {
        char block[16];
        // Fills the block with characters that continue a run, varied by place and by c, so that
        // only the byte put in next can end it.
        for (int i = 0; i < 16; ++i) block[i] = members[(i * 7 + c) % members.size()];
        block[at] = static_cast<char>(c);
        compare(block);
      }
    }
    for (int round = 0; round < 2000; ++round) {
      char block[16];
      // Three bytes in four continue the run and the fourth can be any value, so runs end at
      // varying places, sometimes more than once in a block.
      for (char& b : block) b = static_cast<char>(random() % 4 ? members[random() % members.size()] : random() % 256);
      compare(block);
    }
  }
  char out[16];
  EXPECT_EQ(DDF_PlainBlock(kInString, "a\"cdefghijklmnop", out), 1u);
  // All sixteen characters are taken, the '_' among them, which comes out as a space.
  EXPECT_EQ(DDF_PlainBlock(kInValue, "abcdefghijklmno_", out), 16u);
  EXPECT_EQ(std::string(out, 16), "ABCDEFGHIJKLMNO ");
  // The three letters and the space are skipped, and the closing brace ends the run at 4.
  EXPECT_EQ(DDF_PlainBlock(kInComment, "abc } defghijklm", out), 4u);
}

// Real definition files scan without a fatal error.
TEST_F(ScannerTest, CorpusFilesScan) {
  const std::string corpus = kiln_test::CorpusDir("");
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  int files = 0;
  for (const auto& set : std::filesystem::directory_iterator(corpus)) {
    if (!set.is_directory()) continue;
    run.ddf_dir = set.path().string() + "/ddf";
    for (const DefinitionType& t : DDF_DefinitionTypes()) {
      // A set need not have a file for every type.
      if (!std::filesystem::exists(run.ddf_dir + "/" + t.file_name)) continue;
      // Keeps the recording callbacks but takes the file name and start tag of the type, since any
      // other start tag is fatal.
      ReadInfo info = RecordingInfo();
      info.file_name = t.file_name;
      info.start_tag = t.start_tag;
      events.clear();
      sink.out.clear();
      EXPECT_NO_THROW(DDF_ReadFile(run, info, t.lump_name)) << run.ddf_dir << "/" << t.file_name << "\n" << sink.out;
      // A file that scans without an error but yields no entry also counts as a failure.
      EXPECT_NE(events.find("start"), std::string::npos) << t.file_name;
      ++files;
    }
  }
  // Keeps the test from passing when the corpus directory exists but holds no definition file.
  EXPECT_GT(files, 0);
}

}  // namespace

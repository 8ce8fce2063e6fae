/*
 * Checks how items such as ABCD:A:10:NORMAL:LOOKOUT become numbered frames and how references
 * between frames are resolved. Load splits the items of one label and appends their frames to the
 * table held by the run; Finish then turns the label references still pending into frame numbers,
 * so it must follow the last Load of an object. Frame 0 is the null state, which is why the first
 * object of a fresh run starts at 1. Fatal errors show up as a false result from Load or Finish,
 * with the message in t.sink.out. The later tests call the splitting, name lookup and number
 * reading helpers directly.
 */
#include "ddf/states/states.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ddf/types/attacks.h"
#include "kiln_test_util.h"
#include "states_test_table.h"
#include "support/console.h"

namespace {

using kiln_test::StatesFixture;
using kiln_test::CountOf;
using kiln_test::TestObject;

// ---- frame items ---------------------------------------------------------

struct FrameCase {
  // The fields in order are sprite, frame character, tics, lighting and action. Whatever follows
  // the action is not stored in the frame fields tested here and only draws a warning.
  const char* item;
  const char* sprite;
  // Distance of the frame character from 'A'. The characters after 'Z' in ASCII carry on the
  // count, so '[' is 26 and ']' is 93 - 65 = 28.
  int frame;
  int bright;
  // The value -1 is kept as it is, while text without a leading number gives 0.
  int tics;
  const char* call;     // emitter call, nullptr for none
  const char* warning;  // expected warning text, nullptr for none
};

// GoogleTest builds a new fixture for each case, so numbering starts again at 1 and no output of
// an earlier case is left in the sink.
class FrameItem : public StatesFixture, public ::testing::WithParamInterface<FrameCase> {};

// Only Load runs here: sprite, frame, brightness, tics and action are already final before the
// references are resolved.
TEST_P(FrameItem, FieldsAndWarnings) {
  const FrameCase& c = GetParam();
  TestObject obj;
  ASSERT_TRUE(Load(obj, "SPAWN", {c.item})) << t.sink.out;
  ASSERT_EQ(obj.first_state, 1);
  const StateFrame& f = Frame(1);
  EXPECT_EQ(f.sprite, c.sprite);
  EXPECT_EQ(f.frame, c.frame);
  EXPECT_EQ(f.bright, c.bright);
  EXPECT_EQ(f.tics, c.tics);
  if (c.call) {
    EXPECT_STREQ(f.emitter.call, c.call);
  } else {
    EXPECT_EQ(f.emitter.call, nullptr);
  }
  // Cases without a warning go through the same check with an empty list, so the quiet rows are
  // compared with the output as well.
  std::vector<kiln_test::Warning> warnings;
  if (c.warning) warnings.push_back(kiln_test::ContextFree(c.warning));
  kiln_test::ExpectWarnings(t.sink.out, warnings);
}

// Each of these items loads, whatever it warns about. A lighting word that is not known leaves
// bright at 0, and an unknown action leaves the frame without a call, so a warning costs only the
// one field. The accepted frame characters end at ']'; the neighbours just outside the range, '@'
// and '^', are in the table of fatal items.
const FrameCase kFrameCases[] = {
    {"ABCD:A:10:NORMAL:LOOKOUT", "ABCD", 0, 0, 10, "A_Look", nullptr},
    {"ABCD:A:-1:BRIGHT:NOTHING", "ABCD", 0, 1, -1, nullptr, nullptr},
    {"ABCD:Z:0:NORMAL:NOTHING", "ABCD", 25, 0, 0, nullptr, nullptr},
    {"ABCD:[:1:NORMAL:NOTHING", "ABCD", 26, 0, 1, nullptr, nullptr},
    {"ABCD:\\:1:NORMAL:NOTHING", "ABCD", 27, 0, 1, nullptr, nullptr},
    {"ABCD:]:1:NORMAL:NOTHING", "ABCD", 28, 0, 1, nullptr, nullptr},
    {"ABCD:BQ:3:NORMAL:NOTHING", "ABCD", 1, 0, 3, nullptr, nullptr},  // rest of the frame field ignored
    {"ABCD:A:XY:NORMAL:NOTHING", "ABCD", 0, 0, 0, nullptr, nullptr},  // not a number: 0 tics
    {"ABCD:A:7T:NORMAL:NOTHING", "ABCD", 0, 0, 7, nullptr, nullptr},  // leading number
    {"ABCD:A:10:LIT:NOTHING", "ABCD", 0, 0, 10, nullptr, "DDF_MainLoadStates: Lighting is not BRIGHT or NORMAL\n"},
    {"ABCD:A:10:BRIGHTER:NOTHING", "ABCD", 0, 0, 10, nullptr,
     "DDF_MainLoadStates: Lighting is not BRIGHT or NORMAL\n"},
    {"ABCD:A:1:NORMAL:NOTHING:0", "ABCD", 0, 0, 1, nullptr, "Misc1 and Misc2 are no longer used.\n"},
    {"ABCD:A:1:NORMAL:NOTHING:0:0", "ABCD", 0, 0, 1, nullptr, "Misc1 and Misc2 are no longer used.\n"},
    {"ABCD:A:1:NORMAL:NOTHING:1:2:3:4:5:6:7", "ABCD", 0, 0, 1, nullptr, "Misc1 and Misc2 are no longer used.\n"},
    {"ABCD:A:1:NORMAL:WIBBLE", "ABCD", 0, 0, 1, nullptr, "Unknown code pointer: WIBBLE\n"},
    {"ABCD:A:1:NORMAL:WIBBLE(3)", "ABCD", 0, 0, 1, nullptr, "Unknown code pointer: WIBBLE(3)\n"},
    {"ABCD:A:1:NORMAL:", "ABCD", 0, 0, 1, nullptr, "Unknown code pointer: \n"},
    {"ABCD:A:1:NORMAL:PLAYER SCREAM", "ABCD", 0, 0, 1, "A_PlayerScream", "The ddf PLAYER SCREAM action is obsolete !\n"},
    {"ABCD:A:1:NORMAL:PLAYERSCREAM", "ABCD", 0, 0, 1, "A_PlayerScream", "The ddf PLAYER SCREAM action is obsolete !\n"},
    {"ABCD:A:1:NORMAL:LOOK OUT", "ABCD", 0, 0, 1, "A_Look", nullptr},  // spaces do not matter
    // Empty brackets: the keyword alone.
    {"ABCD:A:1:NORMAL:LOOKOUT()", "ABCD", 0, 0, 1, "A_Look", nullptr},
};
INSTANTIATE_TEST_SUITE_P(States, FrameItem, ::testing::ValuesIn(kFrameCases));

// The message is the text straight after "ERROR: ". It is looked for inside the output, since the
// report can also carry lines of context.
struct BadItemCase {
  std::vector<const char*> items;
  const char* message;
};

class BadItem : public StatesFixture, public ::testing::WithParamInterface<BadItemCase> {};

TEST_P(BadItem, IsFatalWithItsMessage) {
  TestObject obj;
  EXPECT_FALSE(Load(obj, "SPAWN", GetParam().items));
  EXPECT_NE(t.sink.out.find(std::string("ERROR: ") + GetParam().message), std::string::npos) << t.sink.out;
}

// Brackets are judged from left to right and the first fault wins. In JUMP(SPAWN)) the depth goes
// 1, 0, and the second ')' finds nothing open. An item that starts its action with ')' and later
// leaves a '(' open is therefore reported as mismatched, not unclosed. In JUMP((SPAWN):2 the depth
// is still 1 at the end, so the colon belongs to the argument. A redirector needs a frame before
// it whose next state it can set, hence the errors for #SPAWN and #REMOVE alone.
const BadItemCase kBadItems[] = {
    {{"ABCDE:A:1:NORMAL:NOTHING"}, "DDF_MainLoadStates: Sprite names must be 4 characters long 'ABCDE'.\n"},
    {{"ABC:A:1:NORMAL:NOTHING"}, "DDF_MainLoadStates: Sprite names must be 4 characters long 'ABC'.\n"},
    {{"ABCD:@:1:NORMAL:NOTHING"}, "DDF_MainLoadStates: Illegal sprite index: @\n"},
    {{"ABCD:^:1:NORMAL:NOTHING"}, "DDF_MainLoadStates: Illegal sprite index: ^\n"},
    {{"ABCD::1:NORMAL:NOTHING"}, "DDF_MainLoadStates: Illegal sprite index: \n"},
    {{"ABCD:A:1:NORMAL"}, "Bad state 'ABCD:A:1:NORMAL'\n"},
    {{""}, "Bad state ''\n"},
    {{"ABCD:A:1:NORMAL[IMP]"}, "DDF_MainLoadStates: Bad state 'ABCD:A:1:NORMAL[IMP]', possibly missing ';'\n"},
    {{"ABCD:A:1:NORMAL:JUMP(SPAWN))"}, "Mismatched ) bracket in states: ABCD:A:1:NORMAL:JUMP(SPAWN))\n"},
    {{"ABCD:A:1:NORMAL:)JUMP(SPAWN"}, "Mismatched ) bracket in states: ABCD:A:1:NORMAL:)JUMP(SPAWN\n"},
    {{"ABCD:A:1:NORMAL:JUMP(SPAWN"}, "Unclosed ( bracket in states: ABCD:A:1:NORMAL:JUMP(SPAWN\n"},
    {{"ABCD:A:1:NORMAL:JUMP((SPAWN):2"}, "Unclosed ( bracket in states: ABCD:A:1:NORMAL:JUMP((SPAWN):2\n"},
    {{"ABCD:A:1:NORMAL:JUMP((SPAWN)))"}, "Mismatched ) bracket in states: ABCD:A:1:NORMAL:JUMP((SPAWN)))\n"},
    {{"#SPAWN"}, "Redirector used without any states (`#SPAWN')\n"},
    {{"#REMOVE"}, "Redirector used without any states (`#REMOVE')\n"},
};
INSTANTIATE_TEST_SUITE_P(States, BadItem, ::testing::ValuesIn(kBadItems));

// The three contexts are set by hand before the load, as the fixture's Load is given only a label
// and items. The report must then repeat the entry and the line.
TEST_F(StatesFixture, FatalItemsCarryTheirContext) {
  DDF_SetFileContext(t.run, "things.ddf");
  DDF_SetEntryContext(t.run, "[IMP]");
  const char line[] = "STATES(SPAWN)=ABCDE:A:1:NORMAL:NOTHING;";
  // sizeof also counts the terminating null character, so one is taken off to pass the length of
  // the text alone.
  DDF_SetLineContext(t.run, line, sizeof line - 1);
  TestObject obj;
  EXPECT_FALSE(Load(obj, "SPAWN", {"ABCDE:A:1:NORMAL:NOTHING"}));
  EXPECT_NE(t.sink.out.find("Error occurred in entry: [IMP]\n"), std::string::npos) << t.sink.out;
  EXPECT_NE(t.sink.out.find(std::string("Line contents: ") + line), std::string::npos);
}

// The fields of a split, each read both as its text and as its view.
std::vector<std::string> Fields(const StateFields& split) {
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < split.size(); ++i) {
    // An EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
    // function that returns a vector.
    EXPECT_EQ(split.view(i), std::string_view(split[i])) << "field " << i;
    fields.emplace_back(split[i]);
  }
  return fields;
}

TEST_F(StatesFixture, SplitKeepsBracketedColonsAndCommas) {
  // One StateFields serves every split, as the loader reuses its own.
  StateFields s;
  DDF_StateSplitFields(t.run, "ABCD:A:1:NORMAL:JUMP(MISSILE:2,50%):0", s);
  ASSERT_FALSE(s.redirector);
  // The colon and the comma after MISSILE stand at depth 1 and stay in the fifth field; the colon
  // after ')' is back at depth 0 and opens the sixth.
  EXPECT_EQ(Fields(s), (std::vector<std::string>{"ABCD", "A", "1", "NORMAL", "JUMP(MISSILE:2,50%)", "0"}));

  DDF_StateSplitFields(t.run, "#SPAWN:3", s);
  ASSERT_TRUE(s.redirector);
  EXPECT_EQ(Fields(s), (std::vector<std::string>{"SPAWN", "3"}));
  DDF_StateSplitFields(t.run, "#IDLE", s);
  EXPECT_TRUE(s.redirector);
  EXPECT_EQ(Fields(s), std::vector<std::string>{"IDLE"});
  // A redirector keeps the whole rest of the item as its number field.
  DDF_StateSplitFields(t.run, "AB:#DEATH:2:X(", s);
  EXPECT_TRUE(s.redirector);
  // The field AB before the redirector is dropped, and the rest after DEATH is taken without
  // scanning, so its open bracket is no error.
  EXPECT_EQ(Fields(s), (std::vector<std::string>{"DEATH", "2:X("}));

  // Empty fields, and fields around bracketed text of every kind of character.
  DDF_StateSplitFields(t.run, "::A(:;#~):", s);
  // The split before this one set the flag in the same object, so false here shows that a new
  // split resets it.
  EXPECT_FALSE(s.redirector);
  // A colon at either end borders an empty field: two come from the leading colons and one from
  // the last.
  EXPECT_EQ(Fields(s), (std::vector<std::string>{"", "", "A(:;#~)", ""}));
  // Nested brackets: only the outermost closing one ends the bracketed text.
  DDF_StateSplitFields(t.run, "X((1:2)3:(4)):5#:(6)", s);
  EXPECT_FALSE(s.redirector);
  // The depth runs 1, 2, 1, 2, 1, 0, so the colon after 3 is still inside the brackets. The '#' in
  // 5# makes no redirector because it is not the first character of its field.
  EXPECT_EQ(Fields(s), (std::vector<std::string>{"X((1:2)3:(4))", "5#", "(6)"}));

  // Only ten fields are kept; a bad bracket after them is never looked at.
  DDF_StateSplitFields(t.run, "A:B:C:D:E:F:G:H:I:J:K:L(", s);
  EXPECT_EQ(Fields(s), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}));
}

// The split (which passes over plain characters in a loop of their own and
// over bracketed text in another) against the plain rule, a character at a
// time, over random items of the characters that matter and others beside
// them: the fields, or the bracket error.
TEST(StateSplitFields, AgreesWithTheCharacterRule) {
  // With an error the fields stay empty and the flag false. The result of the real split has the
  // same shape, because it is filled in only once the call has returned.
  struct Expected {
    std::vector<std::string> fields;
    bool redirector = false;
    std::string error;  // the fatal message, if any
  };
  // The reference rule tracks just the bracket depth and the current field. It is kept this simple
  // on purpose of comparison: a change to the fast split has to agree with it, down to which error
  // comes first.
  auto by_characters = [](const std::string& item) {
    Expected e;
    int depth = 0;
    std::string field;
    for (std::size_t i = 0;; ++i) {
      // The end of the text is handled as a null character, so the last field is closed by the
      // same branch as one that ends in a colon.
      const char c = i < item.size() ? item[i] : '\0';
      if (c == '(') ++depth;
      // The depth is compared before it is lowered: a ')' at depth 0 is the error, while one at
      // depth 1 brings it back to 0.
      if (c == ')' && depth-- == 0) {
        e.fields.clear();
        e.error = "Mismatched ) bracket in states: " + item + "\n";
        return e;
      }
      // Inside brackets a colon fails this test and is appended to the field like a plain
      // character.
      if ((c == ':' || c == '\0') && depth <= 0) {
        // The '#' counts only once its field is complete. For AB:#DEATH:2:X( this replaces the
        // collected AB with DEATH and then adds 2:X( as one unscanned field; #IDLE meets the end
        // instead of a colon and gets no second field.
        if (!field.empty() && field[0] == '#') {
          e.fields = {field.substr(1)};
          if (c == ':') e.fields.push_back(item.substr(i + 1));
          e.redirector = true;
          return e;
        }
        e.fields.push_back(field);
        // Returning here skips the check for unclosed brackets below, so faults after the tenth
        // field go unreported.
        if (e.fields.size() == StateFields::kMaxFields) return e;
        field.clear();
      } else if (c != '\0') {
        field.push_back(c);
      }
      if (c == '\0') break;
    }
    if (depth > 0) {
      e.fields.clear();
      e.error = "Unclosed ( bracket in states: " + item + "\n";
    }
    return e;
  };
  // The colon fills 8 of the 25 places, so that items with many fields, some beyond the limit of
  // ten, turn up. The terminating null is left out of the draw below: it would cut the text seen
  // through c_str() short, but not the string given to the plain rule.
  const char kChars[] = "::::::::()#AZaz09_ ,.%\x7F\x80\xFF";
  // A fixed seed gives the same items on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  // The comma expression advances the seed and returns it without its low eight bits. Those bits
  // repeat after short periods in a generator that wraps at a power of two; the lowest would
  // simply alternate and spoil the next() % 2 choice.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  kiln_test::TestRun t;
  StateFields split;
  for (int n = 0; n < 20000; ++n) {
    std::string item;
    // Lengths range from 0 to 47, the empty item included. Roughly half of the characters come
    // from kChars and the rest are capital letters.
    for (std::size_t length = next() % 48; item.size() < length;)
      item.push_back(next() % 2 == 0 ? kChars[next() % (sizeof kChars - 1)] : static_cast<char>('A' + next() % 26));
    const Expected want = by_characters(item);
    // The sink keeps growing over the whole loop. Its size before the split marks where the output
    // for this item begins.
    const std::size_t console = t.sink.out.size();
    Expected got;
    try {
      DDF_StateSplitFields(t.run, item.c_str(), split);
      for (std::size_t i = 0; i < split.size(); ++i) got.fields.emplace_back(split.view(i));
      got.redirector = split.redirector;
    } catch (const FatalError&) {
      const std::string said = t.sink.out.substr(console);
      // When the expected message is found, it is stored itself, so that the comparison below
      // ignores the text around it. Otherwise the whole output is stored and appears in the
      // failure. An empty expectation is tested first, because searching for "ERROR: " alone would
      // accept any error.
      got.error = want.error.empty() || said.find("ERROR: " + want.error) == std::string::npos ? said : want.error;
    }
    // ASSERT stops at the first item that differs, and the item is printed with the failure.
    ASSERT_EQ(got.error, want.error) << item;
    ASSERT_EQ(got.fields, want.fields) << item;
    ASSERT_EQ(got.redirector, want.redirector) << item;
  }
}

// The argument runs from the first '(' to a ')' that must be the very last character. Failing
// that, the whole action is the keyword, brackets and all.
TEST(StateSplitAction, KeywordAndArgument) {
  struct Case {
    const char* action;
    const char* keyword;
    const char* argument;
  } cases[] = {
      {"JUMP(MISSILE:2,50%)", "JUMP", "MISSILE:2,50%"},
      {"LOOKOUT", "LOOKOUT", ""},
      {"A()", "A()", ""},            // shorter than 4 characters: no argument
      {"AB()", "AB", ""},
      {"SET(A(B))", "SET", "A(B)"},  // up to the last character
      {"SET(A)X", "SET(A)X", ""},    // does not end with ')'
  };
  for (const Case& c : cases) {
    std::string_view keyword, argument;
    DDF_StateSplitAction(c.action, &keyword, &argument);
    EXPECT_EQ(keyword, c.keyword) << c.action;
    EXPECT_EQ(argument, c.argument) << c.action;
  }
}

// Items and action fields are not cut at any working-buffer size.
TEST_F(StatesFixture, LongItemsAreHandledWhole) {
  std::string spaces(600, ' ');
  // The 600 blanks stand inside the argument, and the number after them must still be read as 42.
  std::string item = "ABCD:A:1:NORMAL:SET TICS(" + spaces + "42)";
  TestObject obj;
  ASSERT_TRUE(Load(obj, "SPAWN", {item.c_str()})) << t.sink.out;
  EXPECT_EQ(Frame(1).action_param.kind(), ActionParam::Kind::kInt);
  EXPECT_EQ(Frame(1).action_param.integer(0), 42);

  std::string unknown = "ABCD:A:1:NORMAL:" + std::string(300, 'Q');
  ASSERT_TRUE(Load(obj, "SPAWN", {unknown.c_str()}));
  // The sink still holds the output of the first load too, so that load must not have warned
  // either.
  kiln_test::ExpectWarnings(t.sink.out, {kiln_test::ContextFree("Unknown code pointer: " + std::string(300, 'Q') + "\n")});

  std::string sprite = std::string(700, 'S') + ":A:1:NORMAL:NOTHING";
  EXPECT_FALSE(Load(obj, "SPAWN", {sprite.c_str()}));
  EXPECT_NE(t.sink.out.find("must be 4 characters long '" + std::string(700, 'S') + "'.\n"), std::string::npos);
}

// ---- numbering and resolution ----------------------------------------------

TEST_F(StatesFixture, NullStateAndNumberingAcrossObjects) {
  ASSERT_EQ(t.run.states->frames.size(), 1u);
  // The null state has endless tics of -1 and leads to itself. Its jumpstate is -1, unlike the 0
  // that resolved frames without a jump have below.
  const StateFrame& null_state = Frame(0);
  EXPECT_EQ(null_state.tics, -1);
  EXPECT_EQ(null_state.nextstate, 0);
  EXPECT_EQ(null_state.jumpstate, -1);

  TestObject a, b;
  // Both objects share one table: a takes frames 1 and 2, b takes 3 and 4, and each object keeps
  // only the range of its own.
  ASSERT_TRUE(Load(a, "SPAWN", {"AAAA:A:1:NORMAL:NOTHING", "AAAA:B:1:NORMAL:NOTHING"}));
  ASSERT_TRUE(Finish(a));
  ASSERT_TRUE(Load(b, "SPAWN", {"BBBB:A:1:NORMAL:NOTHING"}));
  ASSERT_TRUE(Load(b, "DEATH", {"BBBB:B:1:NORMAL:NOTHING"}));
  ASSERT_TRUE(Finish(b));
  EXPECT_EQ(a.first_state, 1);
  EXPECT_EQ(a.last_state, 2);
  EXPECT_EQ(b.first_state, 3);
  EXPECT_EQ(b.last_state, 4);
  EXPECT_EQ(b.spawn_state, 3);
  EXPECT_EQ(b.death_state, 4);
  // Only the first frame of a command carries the label. Frame 2 is the second frame of a's SPAWN
  // and has none.
  ASSERT_TRUE(Frame(3).label.has_value());
  EXPECT_EQ(*Frame(3).label, "SPAWN");
  EXPECT_FALSE(Frame(2).label.has_value());
  // After resolution every frame without a jump has jumpstate 0.
  EXPECT_EQ(Frame(3).jumpstate, 0);
}

struct ResolveCase {
  // Used as the suffix of the test name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // Label and items of each command in load order, which decides the numbering. Redirectors take
  // no number.
  std::vector<std::pair<const char*, std::vector<const char*>>> commands;
  // Its length is also the expected number of frames.
  std::vector<int32_t> next;  // expected nextstate of states 1..n
  std::vector<int32_t> jump;  // expected jumpstate of states 1..n (empty: all 0)
};

class Resolve : public StatesFixture, public ::testing::WithParamInterface<ResolveCase> {};

// The commands are loaded first and resolved by a single Finish, so a reference may name a label
// that a later command defines.
TEST_P(Resolve, NextAndJumpStates) {
  const ResolveCase& c = GetParam();
  TestObject obj;
  for (const auto& [label, items] : c.commands) ASSERT_TRUE(Load(obj, label, items)) << t.sink.out;
  ASSERT_TRUE(Finish(obj)) << t.sink.out;
  ASSERT_EQ(obj.last_state, static_cast<int32_t>(c.next.size()));
  for (std::size_t i = 0; i < c.next.size(); ++i) {
    EXPECT_EQ(Frame(static_cast<int32_t>(i + 1)).nextstate, c.next[i]) << "state " << i + 1;
    int32_t jump = c.jump.empty() ? 0 : c.jump[i];
    EXPECT_EQ(Frame(static_cast<int32_t>(i + 1)).jumpstate, jump) << "state " << i + 1;
  }
}

// A frame of one tic without an action. Only the letter varies, and it must be a string literal to
// be joined with its neighbours.
#define F(x) "ABCD:" x ":1:NORMAL:NOTHING"
// A frame leads to the one after it, and the last of a command to its redirector or default.
// SPAWN, PAIN and own labels end in IDLE, or in SPAWN where there is no IDLE; DEATH ends in 0.
// Offsets count from 1: #SPAWN:3 with SPAWN at frame 1 gives 1 + 3 - 1 = 3, and JUMP(WAVE:2,50%)
// with WAVE at 2 gives 3. In RedirectorInTheMiddle frame 1 goes to DEATH at 3, while frame 2 takes
// the default and returns to 1.
const ResolveCase kResolveCases[] = {
    {"IdleLoops", {{"IDLE", {F("A"), F("B"), F("C")}}}, {2, 3, 1}, {}},
    {"SpawnEndsInIdle", {{"SPAWN", {F("A"), F("B")}}, {"IDLE", {F("C")}}}, {2, 3, 3}, {}},
    {"IdleFallsBackToSpawn", {{"SPAWN", {F("A"), F("B")}}}, {2, 1}, {}},
    {"PainEndsInIdle", {{"IDLE", {F("A")}}, {"PAIN", {F("B")}}, {"SPAWN", {F("C")}}}, {1, 1, 1}, {}},
    {"PainWithoutIdleEndsInSpawn", {{"PAIN", {F("A")}}, {"SPAWN", {F("B")}}}, {2, 2}, {}},
    {"DeathEndsInNull", {{"SPAWN", {F("A")}}, {"DEATH", {F("B"), F("C")}}}, {1, 3, 0}, {}},
    {"RemoveRedirector", {{"SPAWN", {F("A"), "#REMOVE"}}}, {0}, {}},
    {"RedirectToOffset", {{"SPAWN", {F("A"), F("B"), F("C")}}, {"DEATH", {F("D"), "#SPAWN:3"}}}, {2, 3, 1, 3}, {}},
    {"OffsetZeroIsFirst", {{"SPAWN", {F("A"), F("B")}}, {"DEATH", {F("D"), "#SPAWN:0"}}}, {2, 1, 1}, {}},
    {"OffsetOneIsFirst", {{"SPAWN", {F("A"), F("B")}}, {"DEATH", {F("D"), "#SPAWN:1"}}}, {2, 1, 1}, {}},
    {"NotANumberIsFirst", {{"SPAWN", {F("A"), F("B")}}, {"DEATH", {F("D"), "#SPAWN:X"}}}, {2, 1, 1}, {}},
    // The offset is not checked against the label's frames.
    {"OffsetPastTheLabel", {{"SPAWN", {F("A")}}, {"DEATH", {F("D"), "#SPAWN:2"}}}, {1, 2}, {}},
    // A redirector in the middle ends the frames before it; the following
    // frames still get the command's default at the end.
    {"RedirectorInTheMiddle", {{"SPAWN", {F("A"), "#DEATH", F("B")}}, {"DEATH", {F("C")}}}, {3, 1, 0}, {}},
    // A label of one's own ends in IDLE and can be reached by name.
    {"OwnLabel", {{"SPAWN", {F("A"), "#WAVE"}}, {"WAVE", {F("B"), F("C")}}}, {2, 3, 1}, {}},
    {"JumpToOwnLabel",
     {{"SPAWN", {"ABCD:A:1:NORMAL:JUMP(WAVE:2,50%)"}}, {"WAVE", {F("B"), F("C")}}},
     {1, 3, 1},
     {3, 0, 0}},
    // Two commands with one label: lookups reach the first frame of the first.
    {"SameLabelTwice",
     {{"SPAWN", {F("A")}}, {"SPAWN", {F("B")}}, {"DEATH", {"ABCD:C:1:NORMAL:JUMP(SPAWN)", "#SPAWN"}}},
     {1, 1, 1},
     {0, 0, 1}},
};
#undef F
INSTANTIATE_TEST_SUITE_P(States, Resolve, ::testing::ValuesIn(kResolveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatesFixture, SameLabelTwiceKeepsTheLastCommandInTheField) {
  TestObject obj;
  ASSERT_TRUE(Load(obj, "SPAWN", {"ABCD:A:1:NORMAL:NOTHING"}));
  ASSERT_TRUE(Load(obj, "SPAWN", {"ABCD:B:1:NORMAL:NOTHING"}));
  ASSERT_TRUE(Finish(obj));
  EXPECT_EQ(obj.spawn_state, 2);
  // The field was overwritten by the second command, but the search meets frame 1 first. Field and
  // lookup can thus disagree and are not interchangeable.
  EXPECT_EQ(DDF_StateLabelLookup(t.run, obj.first_state, obj.last_state, "SPAWN"), 1);
}

// Loading succeeds in each case, because a label may still be defined by a later command; only
// Finish can tell that it is missing. The PAIN row names SPAWN although its items do not: PAIN
// ends in IDLE, which falls back to SPAWN.
TEST_F(StatesFixture, UnknownLabels) {
  struct Case {
    const char* label;
    std::vector<const char*> items;
    const char* message;
  } cases[] = {
      {"PAIN", {"ABCD:A:1:NORMAL:NOTHING"}, "Unknown label `SPAWN' (object has no such frames).\n"},
      {"DEATH", {"ABCD:A:1:NORMAL:NOTHING", "#MISSILE"}, "Unknown label `MISSILE' (object has no such frames).\n"},
      {"DEATH", {"ABCD:A:1:NORMAL:JUMP(CHASE)"}, "Unknown label `CHASE' (object has no such frames).\n"},
  };
  for (const Case& c : cases) {
    // A run of its own keeps the output and the frames of one case out of the next.
    kiln_test::TestRun fresh;
    TestObject obj;
    ASSERT_TRUE(kiln_test::LoadStates(fresh.run, obj, c.label, c.items));
    EXPECT_FALSE(kiln_test::FinishStates(fresh.run, obj));
    EXPECT_NE(fresh.sink.out.find(std::string("ERROR: ") + c.message), std::string::npos) << fresh.sink.out;
  }
}

// References of one object cannot reach the labels of another.
TEST_F(StatesFixture, LabelsStayWithinTheirObject) {
  TestObject a, b;
  // The #REMOVE lets this object resolve without an IDLE or SPAWN label. The object b then fails
  // although the table does hold a MISSILE frame, as that frame lies outside its range.
  ASSERT_TRUE(Load(a, "MISSILE", {"ABCD:A:1:NORMAL:NOTHING", "#REMOVE"}));
  ASSERT_TRUE(Finish(a));
  ASSERT_TRUE(Load(b, "DEATH", {"ABCD:A:1:NORMAL:NOTHING", "#MISSILE"}));
  EXPECT_FALSE(Finish(b));
  EXPECT_NE(t.sink.out.find("Unknown label `MISSILE'"), std::string::npos);
}

// Label lookups equate spellings as DDF_NameCompare does, and a name or a
// label that ends in a blank equals nothing, even when spelt the same.
TEST_F(StatesFixture, LabelLookupEquatesSpellings) {
  TestObject obj;
  // One frame per label, so the states are 1 to 5 in this order. END_ at 4 cannot be reached by
  // name; END passes over it and finds E N D at 5. IDLE is not defined and falls back to SPAWN.
  const char* labels[] = {"SPAWN", "Wave", "W_A_V_E2", "END_", "E N D"};
  for (const char* label : labels) ASSERT_TRUE(Load(obj, label, {"ABCD:A:1:NORMAL:NOTHING"}));
  ASSERT_TRUE(Finish(obj));
  struct Case {
    const char* name;
    int32_t state;  // -1: unknown label (fatal)
  } cases[] = {{"SPAWN", 1}, {"spawn", 1}, {"SPAWN_", -1}, {"WAVE", 2},  {"Wave", 2},  {"w a_ve", 2},
               {"WAVE2", 3}, {"W_A_V_E2", 3}, {"END_", -1}, {"END", 5},  {"e_nd", 5},  {"IDLE", 1}};
  for (const Case& c : cases) {
    // Stays -1 when the lookup throws, which is how the table marks an unknown label.
    int32_t state = -1;
    try {
      state = DDF_StateLabelLookup(t.run, obj.first_state, obj.last_state, c.name);
    } catch (const FatalError&) {
    }
    EXPECT_EQ(state, c.state) << c.name;
  }
}

TEST_F(StatesFixture, ResolveDirector) {
  TestObject obj;
  ASSERT_TRUE(Load(obj, "SPAWN", {"ABCD:A:1:NORMAL:NOTHING", "ABCD:B:1:NORMAL:NOTHING"}));
  ASSERT_TRUE(Load(obj, "MISSILE", {"ABCD:C:1:NORMAL:NOTHING", "ABCD:D:1:NORMAL:NOTHING", "ABCD:E:1:NORMAL:NOTHING"}));
  ASSERT_TRUE(Finish(obj));
  // SPAWN holds frames 1 and 2, MISSILE 3 to 5. MISSILE:3 gives 3 + 3 - 1 = 5, and an offset below
  // 1 counts as the first frame. The fallback from IDLE to SPAWN keeps the offset, so IDLE:2 is
  // frame 2.
  struct Case {
    const char* text;
    int32_t state;
  } cases[] = {{"MISSILE", 3}, {"MISSILE:1", 3}, {"MISSILE:3", 5}, {"MISSILE:0", 3}, {"MISSILE:-4", 3},
               {"IDLE", 1},    {"IDLE:2", 2},    {"spawn", 1}};
  for (const Case& c : cases) EXPECT_EQ(DDF_ResolveDirector(t.run, 1, 5, c.text), c.state) << c.text;

  EXPECT_THROW(DDF_ResolveDirector(t.run, 1, 5, ":2"), FatalError);
  EXPECT_NE(t.sink.out.find("ERROR: Bad Director `:2' : Nothing after divide\n"), std::string::npos);
  EXPECT_THROW(DDF_ResolveDirector(t.run, 1, 5, "PAIN:2"), FatalError);
  EXPECT_NE(t.sink.out.find("Unknown label `PAIN'"), std::string::npos);
}

TEST_F(StatesFixture, RedirectNamesAreSharedAndCompareLikeNames) {
  int spawn = DDF_StateRedirectIndex(t.run, "SPAWN");
  EXPECT_EQ(DDF_StateRedirectIndex(t.run, "spawn"), spawn);
  EXPECT_EQ(DDF_StateRedirectIndex(t.run, "SP_AWN"), spawn);
  int idle = DDF_StateRedirectIndex(t.run, "IDLE");
  EXPECT_NE(idle, spawn);
  EXPECT_EQ(t.run.states->redirect_names[static_cast<std::size_t>(idle)], "IDLE");
  // A name ending in a blank equals no name, itself included.
  int odd = DDF_StateRedirectIndex(t.run, "IDLE ");
  EXPECT_NE(odd, idle);
  // Since the name does not equal its own stored copy, asking again yields another index instead
  // of the old one.
  EXPECT_NE(DDF_StateRedirectIndex(t.run, "IDLE "), odd);
}

// An offset too large for a pending reference must not turn into a
// reference to another label.
TEST_F(StatesFixture, HugeOffsetsStayOnTheirLabel) {
  TestObject obj;
  ASSERT_TRUE(Load(obj, "SPAWN", {"ABCD:A:1:NORMAL:NOTHING", "#SPAWN:70000"}));
  ASSERT_TRUE(Load(obj, "DEATH", {"ABCD:B:1:NORMAL:JUMP(SPAWN:99999999999)"}));
  ASSERT_TRUE(Finish(obj)) << t.sink.out;
  // The offset is cut to kStateMaxOffset and still added to the first frame of SPAWN. The result
  // is not checked against the object, which has only two frames.
  EXPECT_EQ(Frame(1).nextstate, 1 + kStateMaxOffset);
  EXPECT_EQ(Frame(2).jumpstate, 1 + kStateMaxOffset);
}

// Resolving an object with many frames and many labels stays fast.
TEST_F(StatesFixture, ManyLabelsResolveInLinearTime) {
  // Label number i sits at frame i + 2, behind the single SPAWN frame, and jumps to the next
  // label; the last one wraps round to L0. No time is measured here: searching frame by frame
  // would cost some 200 million name comparisons for the jumps alone, and would show as a slow
  // test.
  TestObject obj;
  const int kLabels = 20000;
  ASSERT_TRUE(Load(obj, "SPAWN", {"ABCD:A:1:NORMAL:NOTHING"}));
  for (int i = 0; i < kLabels; ++i) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "L" + std::string here.
    std::string label = std::string("L").append(std::to_string(i));
    std::string jump = std::string("ABCD:A:1:NORMAL:JUMP(L").append(std::to_string((i + 1) % kLabels)).append(")");
    ASSERT_TRUE(Load(obj, label.c_str(), {jump.c_str(), "#SPAWN"}));
  }
  ASSERT_TRUE(Finish(obj));
  EXPECT_EQ(Frame(2).jumpstate, 3);
  // The last label, L19999, is at frame 20001 and jumps to L0 at frame 2.
  EXPECT_EQ(Frame(kLabels + 1).jumpstate, 2);
  EXPECT_EQ(Frame(kLabels + 1).nextstate, 1);
  // Later lookups in the same range, as the attacks clean-up makes them.
  for (int i = 0; i < kLabels; ++i) {
    std::string text = std::string("L").append(std::to_string(i)).append(":1");
    ASSERT_EQ(DDF_ResolveDirector(t.run, obj.first_state, obj.last_state, text.c_str()), i + 2);
  }
}

// A key keeps the first number added under it, whichever spelling of the
// name added it; a name that equals no name is never stored.
TEST(NameKeyIndex, KeepsTheFirstNumberOfAKey) {
  // Add and Find are given keys, while AddName first reduces a spelling to its key: S_P A_WN
  // becomes SPAWN, where 3 is already stored and stays. PAIN_ is not stored at all, so PAIN is not
  // found either. A missing key gives -1, and Add returns the number that the key holds
  // afterwards.
  NameKeyIndex index;
  EXPECT_EQ(index.Find("A"), -1);
  EXPECT_EQ(index.Add("A", 1), 1);
  EXPECT_EQ(index.Add("A", 2), 1);
  index.AddName("spawn", 3);
  index.AddName("S_P A_WN", 4);
  index.AddName("PAIN_", 5);
  index.AddName("DEATH", 6);
  EXPECT_EQ(index.Add("DEATH", 7), 6);
  struct Case {
    const char* key;
    int number;
  } cases[] = {{"A", 1}, {"SPAWN", 3}, {"PAIN", -1}, {"PAIN_", -1}, {"DEATH", 6}, {"B", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(index.Find(c.key), c.number) << c.key;
}

// Blanks and underscores are skipped at the start and in the middle, but one at the end makes the
// name match nothing. RANGE shows that a mere prefix is no match.
TEST(NameKeyIndex, FindNameEquatesSpellingsAsNameCompareDoes) {
  NameKeyIndex index;
  index.Add("CHASE", 1);
  index.Add("RANGEATTACK", 2);
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"CHASE", 1},        {"chase", 1},       {"C_H A_SE", 1},  {"_CHASE", 1}, {"CHASE_", -1},
               {"CHASE ", -1},      {"RANGE_ATTACK", 2}, {"Range Attack", 2}, {"RANGE", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(index.FindName(c.name), c.number) << c.name;
}

// The label rows found through the index are the first rows that
// DDF_NameCompare equates with the label.
TEST(StarterTables, FindTheFirstRowNamingTheLabel) {
  const StarterTable<kiln_test::TestObject> other = {
      {"PAIN", "SPAWN", &kiln_test::TestObject::pain_state},
      {"Spawn", "IDLE", &kiln_test::TestObject::spawn_state},
      {"SPAWN", "IDLE", &kiln_test::TestObject::idle_state},  // never found: the row above comes first
      {"PAIN_", "IDLE", &kiln_test::TestObject::death_state},  // equals no label at all
  };
  const StarterTable<kiln_test::TestObject>* tables[] = {&kiln_test::kTestStarters, &other};
  const char* labels[] = {"SPAWN", "spawn",   "PAIN", "pa_in", "PAIN_", "IDLE",
                          "DEATH", "D E A T H", "MISSILE", "", "SPAWN "};
  for (int table = 0; table < 2; ++table) {
    for (const char* label : labels) {
      int expected = -1;
      // A plain scan that stops at the first equal row supplies the expected result, or -1 when no
      // row is equal. In the second table spawn must give row 1, and PAIN_ gives -1 even though a
      // row is spelt just so.
      for (std::size_t row = 0; row < tables[table]->size() && expected < 0; ++row)
        if (DDF_NameCompare((*tables[table])[row].label, label) == 0) expected = static_cast<int>(row);
      EXPECT_EQ(tables[table]->Find(label), expected) << "table " << table << " label '" << label << "'";
    }
  }
}

// Names whose first compared characters differ never compare equal, so a
// label search may pass over them without comparing them whole.
TEST(NameFirstChar, DiffersOnlyBetweenUnequalNames) {
  struct Case {
    const char* name;
    char first;
  } cases[] = {{"SPAWN", 'S'}, {"spawn", 'S'}, {"_ s_pawn", 'S'}, {"Spawn_", 'S'}, {"REMOVE", 'R'}, {"re move", 'R'},
               {"", '\0'},     {"_", '\0'},    {"  ", '\0'},      {"#X", '#'},     {"1", '1'},       {"\tS", '\t'}};
  // Spaces and underscores are skipped and letters raised to capitals; a tab counts as a
  // character. A name with nothing left gives the null character.
  for (const Case& c : cases) EXPECT_EQ(NameFirstChar(c.name), c.first) << c.name;
  for (const Case& a : cases)
    for (const Case& b : cases)
      if (a.first != b.first) {
        // Only this direction holds. SPAWN and Spawn_ share the first character S and are still
        // unequal, so equal first characters call for a full comparison.
        EXPECT_NE(DDF_NameCompare(a.name, b.name), 0) << a.name << " / " << b.name;
      }
}

// Results beyond the range stop at its ends: 2147483648 becomes INT32_MAX. The long runs of nines
// exceed 64 bits too, so the limit has to act while digits are read. Leading zeros must not count
// towards it, as the row for 12 shows. A sign needs a digit directly after it, and 0x1F stops at
// the x with 0.
TEST(StateLeadingDecimal, ReadsAsStrtollAndHoldsTo32Bits) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"10", 10},
      {"007", 7},
      {"7T", 7},
      {"12:NORMAL", 12},
      {" \t\n\v\f\r-12x", -12},
      {"+7", 7},
      {"-0", 0},
      {"", 0},
      {"-", 0},
      {"+-5", 0},
      {"- 5", 0},
      {"0x1F", 0},
      {"XY", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999999", INT32_MAX},
      {"-99999999999999999999999999", INT32_MIN},
      {"000000000000000000000000012", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingDecimal(c.text), c.value) << c.text;
}

// The command word is matched without regard to case, but the label keeps its spelling, as
// states(spawn) shows. An empty label or a missing ')' means that the command is not a STATES
// command.
TEST(CommandLabel, RecognisesStatesCommands) {
  struct Case {
    const char* command;
    const char* label;  // nullptr: not a STATES command
  } cases[] = {
      {"STATES(SPAWN)", "SPAWN"},
      {"states(spawn)", "spawn"},
      {"STATES()", nullptr},
      {"STATES(SPAWN", nullptr},
      {"STATE(SPAWN)", nullptr},
      {"SPAWNHEALTH", nullptr},
      {"StAtEs(Pain)", "Pain"},
      {"STATES\b", nullptr},   // '(' and backspace differ only in bit 0x20
      {"STATE", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string_view label;
    bool is_states = CommandLabel(c.command, "STATES", &label);
    EXPECT_EQ(is_states, c.label != nullptr) << c.command;
    if (c.label) {
      EXPECT_EQ(label, c.label);
    }
  }
  std::string_view label;
  // A label of 64 characters is the longest accepted. Only the result is checked, since the
  // command text is a temporary that is gone after the statement.
  EXPECT_TRUE(CommandLabel(("STATES(" + std::string(64, 'L') + ")").c_str(), "STATES", &label));
  EXPECT_FALSE(CommandLabel(("STATES(" + std::string(65, 'L') + ")").c_str(), "STATES", &label));
}

}  // namespace

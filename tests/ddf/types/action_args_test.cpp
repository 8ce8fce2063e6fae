#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ddf/reader/commands.h"
#include "ddf/states/states.h"
#include "ddf/states/states_test_table.h"
#include "ddf/types/action_args.h"
#include "ddf/types/attacks.h"
#include "ddf/types/sounds.h"
#include "ddf/types/things.h"
#include "ddf/types/weapons.h"
#include "kiln_test_util.h"

namespace {

using kiln_test::StatesFixture;
using kiln_test::TestObject;
using Kind = ActionParam::Kind;

// One action with its argument, and what the parser stored.
struct ParamCase {
  const char* action;
  Kind kind;
  int32_t int0;
  int32_t int1;
  float value;
  const char* warning;  // nullptr: no warning
};

class ActionArgument : public StatesFixture, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ActionArgument, StoresItsValue) {
  const ParamCase& c = GetParam();
  TestObject obj;
  std::string item = std::string("ABCD:A:1:NORMAL:") + c.action;
  ASSERT_TRUE(Load(obj, "SPAWN", {item.c_str()})) << t.sink.out;
  const ActionParam& p = Frame(1).action_param;
  EXPECT_EQ(p.kind(), c.kind);
  if (c.kind == Kind::kInt || c.kind == Kind::kIntPair) {
    EXPECT_EQ(p.integer(0), c.int0);
  }
  if (c.kind == Kind::kIntPair) {
    EXPECT_EQ(p.integer(1), c.int1);
  }
  if (c.kind == Kind::kFloat) {
    EXPECT_FLOAT_EQ(p.number(), c.value);
  }
  std::vector<kiln_test::Warning> warnings;
  if (c.warning) warnings.push_back(kiln_test::ContextFree(c.warning));
  kiln_test::ExpectWarnings(t.sink.out, warnings);
}

const ParamCase kParamCases[] = {
    {"SET TICS(10)", Kind::kInt, 10, 0, 0, nullptr},
    {"SET TICS( -3 )", Kind::kInt, -3, 0, 0, nullptr},
    {"SET TICS(0x1F)", Kind::kInt, 31, 0, 0, nullptr},
    {"SET TICS(010)", Kind::kInt, 8, 0, 0, nullptr},
    {"SET TICS(10XYZ)", Kind::kInt, 10, 0, 0, nullptr},
    {"SET TICS(99999999999)", Kind::kInt, INT32_MAX, 0, 0, nullptr},
    {"SET TICS", Kind::kNone, 0, 0, 0, nullptr},
    {"SET TICS()", Kind::kNone, 0, 0, 0, nullptr},
    {"ACTIVATE LINETYPE(12,3)", Kind::kIntPair, 12, 3, 0, nullptr},
    {"ACTIVATE LINETYPE( 0x10 , 010 )", Kind::kIntPair, 16, 8, 0, nullptr},
    {"SET SPEED(2.5)", Kind::kFloat, 0, 0, 2.5f, nullptr},
    {"SET SPEED( -1e2 )", Kind::kFloat, 0, 0, -100.0f, nullptr},
    {"TRANS SET(50%)", Kind::kFloat, 0, 0, 0.5f, nullptr},
    {"TRANS SET(50)", Kind::kFloat, 0, 0, 0.5f, nullptr},
    {"TRANS SET(150%)", Kind::kFloat, 0, 0, 1.5f, nullptr},
    {"TRANS SET(0%)", Kind::kFloat, 0, 0, 0.0f, nullptr},
    {"MLOOK FACE(45)", Kind::kFloat, 0, 0, 1.0f, nullptr},
    {"MLOOK FACE(95)", Kind::kFloat, 0, 0, SlopeFromDegrees(89.5f), nullptr},
    {"MLOOK FACE(-95)", Kind::kFloat, 0, 0, SlopeFromDegrees(-89.5f), nullptr},
    {"JUMP(MISSILE)", Kind::kFloat, 0, 0, 1.0f, nullptr},
    {"JUMP(MISSILE:3,25%)", Kind::kFloat, 0, 0, 0.25f, nullptr},
    // A chance without '%' draws the percent parser's warning and is held to 0..1.
    {"JUMP(MISSILE,50)", Kind::kFloat, 0, 0, 1.0f, "Bad percent value '50': Should be a number followed by %\n"},
    {"JUMP(MISSILE,0.5)", Kind::kFloat, 0, 0, 0.5f, "Bad percent value '0.5': Should be a number followed by %\n"},
    {"JUMP", Kind::kNone, 0, 0, 0, nullptr},
    // An argument to an action without a parser is ignored.
    {"LOOKOUT(12)", Kind::kNone, 0, 0, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Actions, ActionArgument, ::testing::ValuesIn(kParamCases));

struct BadArgumentCase {
  const char* action;
  const char* message;
};

class BadArgument : public StatesFixture, public ::testing::WithParamInterface<BadArgumentCase> {};

TEST_P(BadArgument, IsFatal) {
  TestObject obj;
  std::string item = std::string("ABCD:A:1:NORMAL:") + GetParam().action;
  EXPECT_FALSE(Load(obj, "SPAWN", {item.c_str()}));
  EXPECT_NE(t.sink.out.find(std::string("ERROR: ") + GetParam().message), std::string::npos) << t.sink.out;
}

const BadArgumentCase kBadArguments[] = {
    {"SET TICS(XYZ)", "DDF_StateGetInteger: bad value: XYZ\n"},
    {"SET TICS(+)", "DDF_StateGetInteger: bad value: +\n"},
    {"ACTIVATE LINETYPE(12)", "DDF_StateGetIntPair: bad values: 12\n"},
    {"ACTIVATE LINETYPE(12,)", "DDF_StateGetIntPair: bad values: 12,\n"},
    {"ACTIVATE LINETYPE(,3)", "DDF_StateGetIntPair: bad values: ,3\n"},
    {"SET SPEED(FAST)", "DDF_StateGetFloat: bad value: FAST\n"},
    {"TRANS SET(-5%)", "DDF_StateGetPercent: Bad percentage: -5%\n"},
    {"TRANS SET(HALF)", "DDF_StateGetPercent: Bad percentage: HALF\n"},
    {"TRANS SET(NAN)", "DDF_StateGetPercent: Bad percentage: NAN\n"},
    {"MLOOK FACE(UP)", "DDF_StateGetSlope: bad value: UP\n"},
    {"JUMP(,50%)", "DDF_StateGetJump: missing label !\n"},
};
INSTANTIATE_TEST_SUITE_P(Actions, BadArgument, ::testing::ValuesIn(kBadArguments));

// Until its object is resolved, a jump links to the label's entry in the
// redirect names, with the offset.
TEST_F(StatesFixture, JumpLinksToItsLabelUntilResolved) {
  TestObject obj;
  ASSERT_TRUE(Load(obj, "SPAWN", {"ABCD:A:1:NORMAL:JUMP(MISSILE:3,25%)", "ABCD:A:1:NORMAL:JUMP(MISSILE:0)"}));
  const int k = DDF_StateRedirectIndex(t.run, "MISSILE");
  EXPECT_EQ(DDF_StateLinks(t.run, 1).jump, (PendingLink{PendingLink::To::kLabel, k, 2}));
  EXPECT_EQ(DDF_StateLinks(t.run, 2).jump, (PendingLink{PendingLink::To::kLabel, k, 0}));

  ASSERT_TRUE(Load(obj, "MISSILE", {"ABCD:B:1:NORMAL:NOTHING", "ABCD:C:1:NORMAL:NOTHING", "ABCD:D:1:NORMAL:NOTHING"}));
  EXPECT_EQ(DDF_StateLinks(t.run, 3).jump, PendingLink{PendingLink::To::kNone});
  ASSERT_TRUE(Finish(obj));
  EXPECT_EQ(Frame(1).jumpstate, 5);  // third MISSILE frame
  EXPECT_EQ(Frame(2).jumpstate, 3);
  EXPECT_EQ(Frame(3).jumpstate, 0);
}

// The label and the frame number come from the text before the comma only.
TEST_F(StatesFixture, JumpLabelAndOffsetEndAtTheComma) {
  struct Case {
    const char* argument;
    const char* label;
    int offset;
  } cases[] = {
      {"MISSILE", "MISSILE", 0},      {"MISSILE:3", "MISSILE", 2},  {"MISSILE: 3 ,10%", "MISSILE", 2},
      {"MISSILE,10%:3", "MISSILE", 0}, {"MISSILE:,10%", "MISSILE", 0}, {"MISSILE:3:4", "MISSILE", 2},
      {"MIS SILE:0", "MIS SILE", 0},  {":2", "", 1},
  };
  TestObject obj;
  for (const Case& c : cases) {
    const std::string item = std::string("ABCD:A:1:NORMAL:JUMP(") + c.argument + ")";
    ASSERT_TRUE(Load(obj, "SPAWN", {item.c_str()})) << c.argument;
    const PendingLink& jump = DDF_StateNewestLinks(t.run).jump;
    EXPECT_EQ(jump.to, PendingLink::To::kLabel) << c.argument;
    EXPECT_EQ(jump.offset, c.offset) << c.argument;
    EXPECT_EQ(DDF_NameCompare(t.run.states->redirect_names[static_cast<std::size_t>(jump.name)].c_str(), c.label), 0)
        << c.argument;
  }
}

// The chance of a jump is the text after its comma read as a percentage: a
// number and '%' from 0% to 100%, anything after the '%' ignored; a value
// without a '%' right after its digits warns and is taken as a fraction,
// clamped to 0 .. 1; a number above 100% or no number at all is fatal.
TEST(StateJumpChance, ReadsAPercentage) {
  const std::string kNoPercent = "WARNING: \nWARNING: Bad percent value '%s': Should be a number followed by %%\n";
  struct Case {
    const char* chance;
    float value;         // when the run goes on
    std::string console;  // empty: nothing printed
  } cases[] = {
      {"50%", 0.5f, ""},
      {"0%", 0.0f, ""},
      {"100%", 1.0f, ""},
      {"0.5%", 0.005f, ""},
      {".5%", 0.005f, ""},
      {"5.%", 0.05f, ""},
      {"050%", 0.5f, ""},
      {"50%junk", 0.5f, ""},
      {"1.2.3%", 0.012f, ""},
      {"100.0001%", 0.0f, "\n\nERROR: Bad percent value '100.0001%': Must be between 0% and 100%\n"},
      {"%", 0.0f, "\n\nERROR: Bad floating point value: \n"},
      {"50", 1.0f, StringPrintf(kNoPercent.c_str(), "50")},
      {"0.25", 0.25f, StringPrintf(kNoPercent.c_str(), "0.25")},
      {"-5%", 0.0f, StringPrintf(kNoPercent.c_str(), "-5%")},
      {" 50%", 1.0f, StringPrintf(kNoPercent.c_str(), " 50%")},
      {"50 %", 1.0f, StringPrintf(kNoPercent.c_str(), "50 %")},
      {"junk", 0.0f, StringPrintf(kNoPercent.c_str(), "junk") + "\n\nERROR: Bad floating point value: junk\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    kiln_test::TestRun t;
    TestObject obj;
    const std::string item = std::string("ABCD:A:1:NORMAL:JUMP(L,") + c.chance + ")";
    const bool fatal = !kiln_test::LoadStates(t.run, obj, "SPAWN", {item.c_str()});
    EXPECT_EQ(t.sink.out, c.console);
    EXPECT_EQ(fatal, c.console.find("ERROR: ") != std::string::npos);
    if (!fatal) {
      EXPECT_FLOAT_EQ(t.run.states->frames.state(1).action_param.number(), c.value);
    }
  }
}

// The label part (with its colon and number) may have up to 75 characters.
TEST_F(StatesFixture, JumpLabelLength) {
  TestObject obj;
  std::string label73(73, 'L');
  std::string fits = "ABCD:A:1:NORMAL:JUMP(" + label73 + ":2,10%)";
  ASSERT_TRUE(Load(obj, "SPAWN", {fits.c_str()})) << t.sink.out;
  const int k = DDF_StateRedirectIndex(t.run, label73.c_str());
  EXPECT_EQ(DDF_StateLinks(t.run, 1).jump, (PendingLink{PendingLink::To::kLabel, k, 1}));

  std::string exact = "ABCD:A:1:NORMAL:JUMP(" + std::string(75, 'M') + ")";
  EXPECT_TRUE(Load(obj, "SPAWN", {exact.c_str()}));

  std::string too_long = "ABCD:A:1:NORMAL:JUMP(" + std::string(76, 'N') + ")";
  EXPECT_FALSE(Load(obj, "SPAWN", {too_long.c_str()}));
  EXPECT_NE(t.sink.out.find("ERROR: DDF_StateGetJump: label name too long !\n"), std::string::npos);
}

class AttackArgument : public StatesFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.Read("attacks.ddf", "<ATTACKS>\n[IMP_FIREBALL] ATTACKTYPE=PROJECTILE;\n"));
    t.sink.out.clear();
  }
};

TEST_F(AttackArgument, StoresTheAttackOrNone) {
  TestObject obj;
  ASSERT_TRUE(Load(obj, "SPAWN",
                   {"ABCD:A:1:NORMAL:RANGE ATTACK", "ABCD:A:1:NORMAL:RANGE ATTACK(IMP FIREBALL)",
                    "ABCD:A:1:NORMAL:RANGE ATTACK(NO_SUCH)"}));
  EXPECT_EQ(Frame(1).action_param.kind(), Kind::kNone);
  EXPECT_EQ(Frame(2).action_param.kind(), Kind::kAttack);
  EXPECT_EQ(Frame(2).action_param.attack(), t.run.attacks->registry.Find("IMP_FIREBALL"));
  EXPECT_EQ(Frame(3).action_param.kind(), Kind::kNone);
  EXPECT_EQ(Frame(3).emitter.form, EmitForm::kAttackHolder);
  kiln_test::ExpectWarnings(t.sink.out, {kiln_test::ContextFree("Unknown Attack: NO_SUCH\n")});
}

// Sound arguments resolve at once against the sounds already read; an
// unknown sound stops the run.
TEST_F(StatesFixture, SoundArgument) {
  ASSERT_TRUE(t.Read("sounds.ddf", "<SOUNDS>\n[PAIN1] LUMP_NAME=DSPAIN1;\n[PAIN2] LUMP_NAME=DSPAIN2;\n"))
      << t.sink.out;
  TestObject obj;
  ASSERT_TRUE(Load(obj, "SPAWN", {"ABCD:A:1:NORMAL:MAKE SOUND(PAIN?)", "ABCD:A:1:NORMAL:MAKE SOUND"})) << t.sink.out;
  ASSERT_EQ(Frame(1).action_param.kind(), Kind::kSound);
  EXPECT_EQ(Frame(1).action_param.sound()->count(), 2);
  EXPECT_EQ(Frame(2).action_param.kind(), Kind::kNone);

  EXPECT_FALSE(Load(obj, "SPAWN", {"ABCD:A:1:NORMAL:MAKE SOUND(HOWL)"}));
  EXPECT_NE(t.sink.out.find("ERROR: Unknown SFX: 'HOWL'\n"), std::string::npos) << t.sink.out;
}

// The writers read the argument member that their emitter form expects (the
// members share their room), so every row of the real action tables must pair
// such a form with a parser that stores that member.
TEST(ActionTables, ArgumentParsersFitTheirEmitters) {
  for (const ActionTable* table : {&kThingActions, &kWeaponActions}) {
    for (const ActionEntry& entry : *table) {
      const ActionEntry* row = &entry;
      ParamParser parser = row->param_parser;
      switch (row->emitter.form) {
        case EmitForm::kJump:
          EXPECT_EQ(parser, &DDF_ParseJumpArgument) << row->keyword;
          break;
        case EmitForm::kSound:
          EXPECT_EQ(parser, &DDF_ParseSoundArgument) << row->keyword;
          break;
        case EmitForm::kTranslucency:
          EXPECT_TRUE(parser == &DDF_ParsePercentArgument || parser == &DDF_ParseFloatArgument || parser == &DDF_ParseSlopeArgument)
              << row->keyword;
          break;
        case EmitForm::kAttackHolder:  // passes the attack of an Attack argument
          EXPECT_EQ(parser, &DDF_ParseAttackArgument) << row->keyword;
          break;
        case EmitForm::kPlain:  // asks only whether there is an argument
        case EmitForm::kNone:
          break;
      }
      // A row without a call writes nothing but its braces, so only the form
      // without a call may lack one, and it must.
      EXPECT_EQ(row->emitter.call == nullptr, row->emitter.form == EmitForm::kNone) << row->keyword;
    }
  }
}

}  // namespace

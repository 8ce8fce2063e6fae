/*
 * Checks the text of single state lines and of whole state blocks, character for character. Each
 * test fills in a StateFrame, registers it through the fixture and gets back the state's number,
 * then captures what the writer prints for that number. Line and Head share one set of fixed frame
 * values, so the emitter cases vary only in the action text, while the later tests vary the head
 * and the range. The registered frames add up within a test, so numbers are taken from the run and
 * not written into the expected text.
 */
#include "output/emitters.h"

#include <gtest/gtest.h>

#include "writer_fixture.h"

namespace kiln_test {
namespace {

class EmitterTest : public WriterTest {
 protected:
  // PAIN1 and PAIN2 both exist so that a lookup of "PAIN?" has more than one sound to match.
  void SetUp() override { Sounds("[PAIN1] LUMP_NAME=DSPAIN1;\n[PAIN2] LUMP_NAME=DSPAIN2;\n[PISTOL] LUMP_NAME=DSPISTOL;\n"); }

  // The line written for one frame of sprite ABCD, frame 1, 10 tics, next
  // state 8 with the given action.
  std::string Line(EmitForm form, const char* call, ActionParam param = {}, int32_t jumpstate = 0) {
    // The label stays unset, so no comment line precedes the state. Sprite, frame, tics and next
    // state must agree with the text in Head.
    StateFrame f;
    f.sprite = "ABCD";
    f.frame = 1;
    f.tics = 10;
    f.nextstate = 8;
    f.emitter = Emitter{form, call};
    f.action_param = param;
    f.jumpstate = jumpstate;
    return StateLine(Frame(f));
  }
  // The line written for state `number`.
  std::string StateLine(int32_t number) {
    return Capture([&](ScriptWriter& out) { WriteStateLine(out, number); });
  }
  // Takes the number of the newest frame, so it fits only the frame that the latest call of Line
  // added.
  std::string Head() { return StringPrintf("\tS_%zu('ABCD', 1, 10.0 / 35.0, S_8)", run().states->frames.size() - 1); }
};

TEST_F(EmitterTest, EachFormWithAndWithoutItsArgument) {
  struct Case {
    const char* what;
    EmitForm form;
    const char* call;
    ActionParam param;
    int32_t jumpstate;
    // The closing brace is left out because the comparison adds it to every case.
    const char* action;  // the text between the state head and "}\n"
  };
  // A plain call never prints its argument, only the PAR mark, and an argument of 0 still counts
  // as one. Translucency turns into the percentage seen through, cut and not rounded: 0.3f lies
  // slightly above 0.3, so 100 * (1 - 0.3f) is just under 70 and gives 69. Values outside 0 to 1
  // are clamped, 1.5 to 0 and -0.5 to 100.
  const Case cases[] = {
      {"plain", EmitForm::kPlain, "A_Look", {}, 0, " { A_Look(); "},
      {"plain with an argument", EmitForm::kPlain, "P_ActDLightSet", ActionParam::Int(200), 0, " { P_ActDLightSet(); /* PAR */ "},
      {"plain with an argument of 0", EmitForm::kPlain, "A_WeaponTransSet", ActionParam::Float(0.0f), 0,
       " { A_WeaponTransSet(); /* PAR */ "},
      {"no call", EmitForm::kNone, nullptr, {}, 0, " { "},
      {"jump", EmitForm::kJump, "P_ActJump", ActionParam::Float(0.3f), 41, " { P_ActJump(0.30, 'S_41'); "},
      {"jump to the null state", EmitForm::kJump, "A_WeaponJump", ActionParam::Float(1.0f), 0, " { A_WeaponJump(1.00, 'S_NULL'); "},
      {"jump without argument", EmitForm::kJump, "P_ActJump", {}, -1, " { P_ActJump(); "},
      {"sound", EmitForm::kSound, "P_ActPlaySound", ActionParam::Sound(Sound("PISTOL")), 0,
       " { P_ActPlaySound('PISTOL'); "},
      {"sound of several", EmitForm::kSound, "A_WeaponPlaySound", ActionParam::Sound(Sound("PAIN?")), 0,
       " { A_WeaponPlaySound('PAIN2'); "},
      {"sound without argument", EmitForm::kSound, "P_ActPlaySound", {}, 0, " { P_ActPlaySound(); "},
      {"translucency 30%", EmitForm::kTranslucency, "P_ActTransSet", ActionParam::Float(0.3f), 0, " { P_ActTransSet(69); "},
      {"translucency 10%", EmitForm::kTranslucency, "P_ActTransSet", ActionParam::Float(0.1f), 0, " { P_ActTransSet(89); "},
      {"translucency 25%", EmitForm::kTranslucency, "P_ActTransSet", ActionParam::Float(0.25f), 0, " { P_ActTransSet(75); "},
      {"translucency 150%", EmitForm::kTranslucency, "P_ActTransSet", ActionParam::Float(1.5f), 0, " { P_ActTransSet(0); "},
      {"translucency below 0", EmitForm::kTranslucency, "P_ActTransSet", ActionParam::Float(-0.5f), 0, " { P_ActTransSet(100); "},
      {"translucency without argument", EmitForm::kTranslucency, "P_ActTransSet", {}, 0, " { P_ActTransSet(0); "},
      {"attack holder without attack", EmitForm::kAttackHolder, "P_ActRangeAttack", {}, 0,
       " { P_ActRangeAttack(NULL); "},
  };
  for (const Case& c : cases) {
    // Kept as a statement of its own: Head reads the frame count, which is right only after Line
    // has added its frame, and the order in which one expression evaluates its operands is not
    // fixed.
    std::string line = Line(c.form, c.call, c.param, c.jumpstate);
    EXPECT_EQ(line, Head() + c.action + "}\n") << c.what;
  }
}

TEST_F(EmitterTest, AttackHolderWritesTheAttackInsideTheStateLine) {
  AttackDef* shot = Attack("SHOT_ATK");
  shot->attack_type = kAttackShot;
  shot->damage.value = 5;
  // Printed as eight hexadecimal digits, so 2 becomes 0x00000002.
  shot->attack_class = 2;
  std::string line = Line(EmitForm::kAttackHolder, "A_WeaponShoot", ActionParam::Attack(shot));
  EXPECT_EQ(line, Head() +
                      "\n"
                      "\t{\n"
                      "\t\tAttackHolder tmp;\n"
                      "\n"
                      "\t\ttmp = SpawnObject(AttackHolder, none);\n"
                      "\t\t// SHOT_ATK\n"
                      "\t\ttmp.Attack.AttackStyle = ATK_Shot;\n"
                      "\t\ttmp.Attack.Damage = 5;\n"
                      "\t\ttmp.Attack.AttackClass = 0x00000002;\n"
                      "\t\tA_WeaponShoot(&tmp.Attack);\n"
                      "\t\ttmp.Destroy();\n"
                      "\t}\n");
}

TEST_F(EmitterTest, StateLineHeads) {
  struct Case {
    const char* sprite;
    int16_t frame;
    int16_t bright;
    int32_t tics;
    int32_t next;
    const char* label;
    // Goes through StringPrintf with the state number as its one argument, so a literal percent
    // sign here would have to be doubled.
    const char* expected;  // with %d for the state number
  };
  // Any negative tics print as -1.0 without the division, as -1 and -5 show, while 0 keeps it.
  // Next state 0 is S_NULL, but -1 is printed as a number, and a next state need not exist.
  const Case cases[] = {
      {"TROO", 0, 0, 10, 5, nullptr, "\tS_%d('TROO', 0, 10.0 / 35.0, S_5) { }\n"},
      {"TROO", 28, 1, -1, 0, nullptr, "\tS_%d('TROO', 28 | FF_FULLBRIGHT, -1.0, S_NULL) { }\n"},
      {"TROO", 2, 0, -5, 0, nullptr, "\tS_%d('TROO', 2, -1.0, S_NULL) { }\n"},
      {"TROO", 3, 0, 0, 7, "SPAWN", "\t// SPAWN\n\tS_%d('TROO', 3, 0.0 / 35.0, S_7) { }\n"},
      // Numbers of every size and sign print as "%d" prints them.
      {"TROO", -32768, 0, 2147483647, 1000000000, nullptr, "\tS_%d('TROO', -32768, 2147483647.0 / 35.0, S_1000000000) { }\n"},
      {"TROO", -7, 0, 90, -1, nullptr, "\tS_%d('TROO', -7, 90.0 / 35.0, S_-1) { }\n"},
      // Text from the definition cannot end the literal or the comment.
      {"A'B\\", 0, 0, 1, 0, "ONE\nTWO", "\t// ONE TWO\n\tS_%d('A\\'B\\\\', 0, 1.0 / 35.0, S_NULL) { }\n"},
  };
  for (const Case& c : cases) {
    StateFrame f;
    f.sprite = c.sprite;
    f.frame = c.frame;
    f.bright = c.bright;
    f.tics = c.tics;
    f.nextstate = c.next;
    if (c.label) f.label = c.label;
    // The number is known only once the frame is registered, hence the placeholder in the expected
    // text.
    int32_t n = Frame(f);
    EXPECT_EQ(StateLine(n), StringPrintf(c.expected, n));
  }
}

TEST_F(EmitterTest, StateBlockCoversTheRangeOrNothing) {
  StateFrame f;
  f.sprite = "POSS";
  f.tics = 4;
  int32_t a = Frame(f);
  // Changing f after it was registered must not alter state a, whose line is still expected to end
  // in S_NULL.
  f.nextstate = a;
  int32_t b = Frame(f);
  // A range of 0 to 0 means no states, so not even the block's header is written.
  EXPECT_EQ(Capture([&](ScriptWriter& out) { WriteStateBlock(out, 0, 0); }), "");
  EXPECT_EQ(Capture([&](ScriptWriter& out) { WriteStateBlock(out, a, a); }),
            StringPrintf("__states__\n{\n\tS_%d('POSS', 0, 4.0 / 35.0, S_NULL) { }\n}\n\n", a));
  // Both ends belong to the range: a to b gives two lines, and a to a above gives one.
  EXPECT_EQ(Capture([&](ScriptWriter& out) { WriteStateBlock(out, a, b); }),
            StringPrintf("__states__\n{\n\tS_%d('POSS', 0, 4.0 / 35.0, S_NULL) { }\n"
                         "\tS_%d('POSS', 0, 4.0 / 35.0, S_%d) { }\n}\n\n",
                         a, b, a));
}

}  // namespace
}  // namespace kiln_test

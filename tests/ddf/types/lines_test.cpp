/*
 * Checks how line entries turn text into LineType fields, what is corrected or warned about when
 * an entry ends, and what DDF_LinesCleanUp resolves afterwards. The table tests share one path:
 * ReadLines builds a file from the text, DDF_LineLookup fetches the entry by its number, and the
 * captured output is compared with the expected messages. Tests that read text have a TestRun of
 * their own, so no definitions or output are shared. Sounds and colourmaps must be read before the
 * lines that name them, while the names of effect things are resolved by the clean-up.
 */
#include "ddf/types/lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ddf/types/colmap.h"
#include "ddf/types/sounds.h"
#include "ddf/types/things.h"
#include "kiln_test_util.h"
#include "line_sector_test_util.h"

namespace {

using kiln_test::TestRun;
using kiln_test::EntryWarnings;

// Reads `entries` as the body of a lines.ddf file.
bool ReadLines(TestRun& t, const std::string& entries) {
  return t.Read("lines.ddf", "<LINES>\n" + entries);
}

// Returns the live entries in list order, which shows both what exists and whether a redefined
// line has moved.
std::vector<int32_t> Numbers(TestRun& t) {
  std::vector<int32_t> numbers;
  t.run.lines->registry.ForEachLive([&](LineType* l) { numbers.push_back(l->number); });
  return numbers;
}

// ---------------------------------------------------------------------------
// Entry names

struct NameCase {
  const char* name;    // between the brackets
  int32_t number;      // 0: the entry is refused
  // Used when `number` is 0. It is the name as the scanner delivers it, so 0x10 is shown as 0X10.
  const char* shown;   // the name in the fatal message
};
// GoogleTest finds this function by argument-dependent lookup and prints a failing parameter with
// it. Without it the struct would be shown as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }


class LineEntryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(LineEntryNameTest, NumberIsTheLeadingDecimalInteger) {
  const NameCase& c = GetParam();
  TestRun t;
  bool ok = ReadLines(t, std::string("[") + c.name + "]\nTYPE=WALK;\n");
  if (c.number == 0) {
    EXPECT_FALSE(ok);
    EXPECT_NE(t.sink.out.find(std::string("ERROR: Bad linedef number in lines.ddf: ") + c.shown +
                              "\nError occurred near line 2 of lines.ddf\nError occurred in entry: [" + c.shown +
                              "]\n"),
              std::string::npos)
        << t.sink.out;
    // A refused entry ends the read, so there is no line to look up.
    return;
  }
  ASSERT_TRUE(ok) << t.sink.out;
  const LineType* line = DDF_LineLookup(t.run, c.number);
  ASSERT_NE(line, nullptr);
  // WALK is stored as 2, which shows that the commands reached the entry under its parsed number.
  EXPECT_EQ(line->type, 2);
  // The number takes over from the name: the text between the brackets is not kept, not even for
  // 12abc.
  EXPECT_TRUE(line->name.empty());
  EXPECT_EQ(Numbers(t), std::vector<int32_t>{c.number});
}

// Parsing stops at the first character that is not a digit: 12abc and 12:3 both give 12, and 0x10
// gives 0, which is refused just like a written 0. A number too large for int32_t ends at
// 2147483647 instead of wrapping around.
INSTANTIATE_TEST_SUITE_P(Names, LineEntryNameTest,
                         ::testing::Values(NameCase{"0", 0, "0"}, NameCase{"ABC", 0, "ABC"},
                                           NameCase{"", 0, ""}, NameCase{"12abc", 12, ""},
                                           NameCase{"-4", 4, ""},       // the scanner drops the minus
                                           NameCase{"007", 7, ""},      // decimal, not octal
                                           NameCase{"0x10", 0, "0X10"},  // no hexadecimal either
                                           NameCase{"12:3", 12, ""}, NameCase{"99999999999", 2147483647, ""}));

// ---------------------------------------------------------------------------
// The commands of one entry: stored value and warnings

using LineField = std::function<double(const LineType&)>;
// `expr` is pasted behind `l.`, so it can reach into a sub-table, as in floor->type. The cast to
// double lets integer, flag and float fields share one table.
#define LINE_VALUE(expr) [](const LineType& l) { return static_cast<double>(l.expr); }

struct CommandCase {
  const char* commands;
  LineField field;
  // The value after conversion. Seconds become tics, so TELEPORT_DELAY=2 expects 70, while 150T is
  // already in tics and stays 150. Percentages become fractions. An angle covers a full turn in
  // 2^32 steps, so 90 degrees is 0x40000000.
  double expected;
  // One text for each bad value, so a list can warn more than once: MUST_REACH=FALSE, TRUE expects
  // two.
  std::vector<std::string> warnings;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.commands; }


class LineCommandTest : public ::testing::TestWithParam<CommandCase> {};

// The table also fixes how an unknown command name is handled. With the single value TRUE, in
// capitals or not, the name is tried as a line special, so FOO=TRUE reports an unknown special
// while FOO=1 reports an unknown command. In MUST_REACH=FALSE, TRUE neither value counts and the
// special stays unset. NOT_MUST_REACH=TRUE clears the bit 1 set before it and leaves 2.
TEST_P(LineCommandTest, StoresValueAndWarns) {
  const CommandCase& c = GetParam();
  TestRun t;
  ASSERT_TRUE(ReadLines(t, std::string("[1]\n") + c.commands + "\n")) << t.sink.out;
  const LineType* line = DDF_LineLookup(t.run, 1);
  ASSERT_NE(line, nullptr);
  // Both sides are narrowed to float and may differ by four units in the last place. That suits
  // flags, counts and fractions alike, but a row whose large integer must match exactly needs a
  // check of its own.
  EXPECT_FLOAT_EQ(c.field(*line), c.expected) << c.commands;
  kiln_test::ExpectWarnings(t.sink.out, EntryWarnings("lines.ddf", "[1]", c.commands, c.warnings));
}

// Lists combine in different ways. TYPE keeps the last word, so WALK, SHOOT gives 1, while
// ACTIVATORS adds bits, so PLAYER, MONSTER gives 1 + 2 = 3. An unknown word warns and leaves what
// the words before it set. FLOOR.OTHER_REF starts as 0xA02, and EXCLUDE clears the bit 0x800,
// which leaves 0x202. NONE empties SCROLL_PARTS, so RIGHT_UPPER after it gives 1 alone, but for
// TELEPORT_SPECIAL it is an unknown word and ROTATE keeps its 16.
INSTANTIATE_TEST_SUITE_P(
    Commands, LineCommandTest,
    ::testing::Values(
        // Plain keyword tables: letter case is ignored, nothing else.
        CommandCase{"TYPE=WALK;", LINE_VALUE(type), 2, {}},
        CommandCase{"TYPE=\"manual\";", LINE_VALUE(type), 4, {}},
        CommandCase{"TYPE=WALK, SHOOT;", LINE_VALUE(type), 1, {}},
        CommandCase{"TYPE=PUSH, JUMP;", LINE_VALUE(type), 3, {"Unknown Trigger type JUMP\n"}},
        CommandCase{"ACTIVATORS=PLAYER, MONSTER;", LINE_VALUE(activators), 3, {}},
        CommandCase{"ACTIVATORS=OTHER, MISSILE;", LINE_VALUE(activators), 4, {}},
        CommandCase{"ACTIVATORS=ROBOT;", LINE_VALUE(activators), 0, {"Unknown Activator type ROBOT\n"}},
        // Single keyword tables.
        CommandCase{"LIGHT_TYPE=STROBE;", LINE_VALUE(light->type), 6, {}},
        CommandCase{"LIGHT_TYPE=GLOW, DISCO;", LINE_VALUE(light->type), 4, {"Unknown light type: DISCO\n"}},
        CommandCase{"EXIT=SECRET;", LINE_VALUE(exit), 2, {}},
        CommandCase{"EXIT=EXIT;", LINE_VALUE(exit), 1, {"The ddf flag `EXIT' is obsolete !\n"}},
        CommandCase{"EXIT=NO_NORMAL;", LINE_VALUE(exit), 0, {"Unknown Exit type: NO NORMAL\n"}},
        CommandCase{"EXTRAFLOOR_CONTROL=REMOVE;", LINE_VALUE(extrafloor_control), 1, {}},
        CommandCase{"EXTRAFLOOR_CONTROL=KEEP;", LINE_VALUE(extrafloor_control), 0,
                    {"Unknown CONTROL_EXTRAFLOOR tag: KEEP\n"}},
        CommandCase{"SLIDER.TYPE=CENTRE;", LINE_VALUE(slider->type), 3, {}},
        CommandCase{"SLIDER.TYPE=UP;", LINE_VALUE(slider->type), 0, {"DDF_LineGetSlideType: Unknown slider: UP\n"}},
        CommandCase{"TILESKY.TYPE=TEXTURE;", LINE_VALUE(tilesky->type), 2, {}},
        CommandCase{"TILESKY.TYPE=CLOUDS;", LINE_VALUE(tilesky->type), 0,
                    {"DDF_LineGetSkyType: Unknown type: CLOUDS\n"}},
        CommandCase{"FLOOR.TYPE=PLAT;", LINE_VALUE(floor->type), 4, {}},
        CommandCase{"ELEVATOR.TYPE=CONTINUOUS;", LINE_VALUE(elevator->type), 3, {}},
        CommandCase{"CEILING.TYPE=TOGGLE;", LINE_VALUE(ceiling->type), 0, {"Unknown Movement type: TOGGLE\n"}},
        // Reference points: INCLUDE and EXCLUDE change one bit of what is there.
        CommandCase{"FLOOR.DEST_REF=HISURROUNDINGFLOOR, INCLUDE;", LINE_VALUE(floor->dest_ref), 0xA02, {}},
        CommandCase{"FLOOR.OTHER_REF=EXCLUDE;", LINE_VALUE(floor->other_ref), 0x202, {}},
        CommandCase{"CEILING.DEST_REF=LOSURROUNDINGFLOOR, EXCLUDE;", LINE_VALUE(ceiling->dest_ref), 0x002, {}},
        CommandCase{"FLOOR.DEST_REF=NEXTLOWESTFLOOR, SOMEWHERE;", LINE_VALUE(floor->dest_ref), 0x602,
                    {"Unknown Reference Point: SOMEWHERE\n"}},
        // Flag keyword tables: prefixes, inverted rows, NONE where it clears.
        CommandCase{"TELEPORT_SPECIAL=SAME_DIR, ROTATE;", LINE_VALUE(teleport_special), 17, {}},
        CommandCase{"TELEPORT_SPECIAL=PRESERVE, NOT_SAME_HEIGHT;", LINE_VALUE(teleport_special), 5, {}},
        CommandCase{"TELEPORT_SPECIAL=ROTATE, NONE;", LINE_VALUE(teleport_special), 16,
                    {"DDF_LineGetTeleportSpecial: Unknown Special: NONE\n"}},
        CommandCase{"SCROLL_PARTS=RIGHT, NO_RIGHT_MIDDLE;", LINE_VALUE(scroll_parts), 5, {}},
        CommandCase{"SCROLL_PARTS=LEFT, NONE, RIGHT_UPPER;", LINE_VALUE(scroll_parts), 1, {}},
        CommandCase{"LINE_PARTS=LEFT, SIDEWAYS;", LINE_VALUE(line_parts), 112,
                    {"DDF_LineGetScrollPart: Unknown Part: SIDEWAYS\n"}},
        CommandCase{"LINE_EFFECT=TRANSLUCENT, BLOCK_SIGHT;", LINE_VALUE(line_effect), 1025, {}},
        CommandCase{"LINE_EFFECT=GLOW;", LINE_VALUE(line_effect), 0, {"Unknown line effect type: GLOW\n"}},
        CommandCase{"SECTOR_EFFECT=LIGHT_FLOOR, ALIGN_CEILING;", LINE_VALUE(sector_effect), 2049, {}},
        CommandCase{"SECTOR_EFFECT=SCALE_FLOOR, NONE;", LINE_VALUE(sector_effect), 0, {}},
        CommandCase{"SECTOR_EFFECT=USER_PUSH_THINGS;", LINE_VALUE(sector_effect), 0,
                    {"Unknown sector effect type: USER PUSH THINGS\n"}},
        CommandCase{"RADIUS_TRIGGER=ENABLE_TAGGED;", LINE_VALUE(radius_trigger), 1, {}},
        CommandCase{"RADIUS_TRIGGER=DISABLE_TAGGED;", LINE_VALUE(radius_trigger), -1, {}},
        CommandCase{"RADIUS_TRIGGER=TOGGLE_TAGGED;", LINE_VALUE(radius_trigger), 0,
                    {"DDF_LineGetRadTrig: Unknown effect: TOGGLE TAGGED\n"}},
        // COUNT 0 means no limit.
        CommandCase{"COUNT=0;", LINE_VALUE(count), -1, {}},
        CommandCase{"COUNT=3;", LINE_VALUE(count), 3, {}},
        CommandCase{"TYPE=WALK;", LINE_VALUE(count), -1, {}},
        // CRUSH goes into both plane movers.
        CommandCase{"CRUSH=TRUE;", LINE_VALUE(floor->crush), 1, {}},
        CommandCase{"CRUSH=TRUE;", LINE_VALUE(ceiling->crush), 1, {}},
        // Line specials as commands of their own.
        CommandCase{"SWITCH_SEPARATE=TRUE;", LINE_VALUE(special), 2, {}},
        CommandCase{"MUST_REACH=\"true\";", LINE_VALUE(special), 1, {}},
        CommandCase{"SPECIAL=MUST_REACH, SWITCH_SEPARATE; NOT_MUST_REACH=TRUE;", LINE_VALUE(special), 2, {}},
        CommandCase{"FOO=TRUE;", LINE_VALUE(special), 0, {"Unknown line special: FOO\n"}},
        CommandCase{"FOO=1;", LINE_VALUE(special), 0, {"Unknown lines.ddf command: FOO\n"}},
        CommandCase{"MUST_REACH=FALSE, TRUE;", LINE_VALUE(special), 0,
                    {"Unknown lines.ddf command: MUST REACH\n", "Unknown lines.ddf command: MUST REACH\n"}},
        CommandCase{"FLOOR.BOGUS=TRUE;", LINE_VALUE(special), 0, {"Unknown line special: FLOOR.BOGUS\n"}},
        CommandCase{"FLOOR=3;", LINE_VALUE(floor->type), 0, {"Unknown lines.ddf command: FLOOR\n"}},
        // Obsolete commands (the scanner drops the "!" of a written name).
        CommandCase{"!SOUND=X;", LINE_VALUE(translucency), 1.0, {"The ddf SOUND command is obsolete !\n"}},
        CommandCase{"LIGHT_PROBABILITY=5;", LINE_VALUE(light->chance), 0.5,
                    {"The ddf LIGHT PROBABILITY command is obsolete !\n"}},
        CommandCase{"!EXTRAFLOOR_TRANSLUCENCY=50%;", LINE_VALUE(translucency), 0.5,
                    {"The ddf EXTRAFLOOR TRANSLUCENCY command is obsolete !\n"}},
        // A few plain value commands, through the sub-tables too.
        CommandCase{"TELEPORT_DELAY=2;", LINE_VALUE(teleport_delay), 70, {}},
        CommandCase{"LIGHT_CHANCE=25%;", LINE_VALUE(light->chance), 0.25, {}},
        CommandCase{"WHEN_APPEAR=1-3:SP;", LINE_VALUE(when_appear), 0x105, {}},
        CommandCase{"SLIDER.DISTANCE=50%;", LINE_VALUE(slider->distance), 0.5, {}},
        CommandCase{"CEILING.PAUSE_TIME=150T;", LINE_VALUE(ceiling->pause_time), 150, {}},
        CommandCase{"FLOOR.SCROLL_ANGLE=90;", LINE_VALUE(floor->scroll_angle), 0x40000000, {}},
        CommandCase{"LADDER.HEIGHT=64;", LINE_VALUE(ladder.height), 64, {}},
        CommandCase{"TILESKY.SQUISH=2.5;", LINE_VALUE(tilesky->squish), 2.5, {}}));

// ---------------------------------------------------------------------------
// KEYS

struct KeysCase {
  const char* value;
  // The key bits, plus 0x10000 when all the listed keys are required.
  uint32_t keys;
  std::vector<std::string> warnings;
};
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.value; }


class LineKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(LineKeysTest, CombinesKeyWords) {
  const KeysCase& c = GetParam();
  TestRun t;
  ASSERT_TRUE(ReadLines(t, std::string("[1]\nKEYS=") + c.value + ";\n")) << t.sink.out;
  EXPECT_EQ(DDF_LineLookup(t.run, 1)->keys, c.keys) << c.value;
  kiln_test::ExpectWarnings(t.sink.out,
                            EntryWarnings("lines.ddf", "[1]", std::string("KEYS=") + c.value + ";", c.warnings));
}

// BLUE_CARD is 0x1 and RED_SKULL 0x40, so plain words add up to 0x41. Order matters around a "+"
// word: RED_CARD before "+BLUE CARD" is kept and gives 0x4 + 0x1 + 0x10000 = 0x10005, but after it
// the result is 0x10001. An unknown "+" word does not switch the mode, so RED_CARD after "+PURPLE"
// still counts. BLUECARD matches nothing, because the separator is part of the word.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineKeysTest,
    ::testing::Values(KeysCase{"BLUE_CARD, RED_SKULL", 0x41, {}}, KeysCase{"\"blue card\"", 0x1, {}},
                      // After a "+" word every listed key is required and plain words are ignored.
                      KeysCase{"\"+BLUE CARD\", RED_CARD", 0x10001, {}},
                      KeysCase{"RED_CARD, \"+BLUE CARD\"", 0x10005, {}},
                      KeysCase{"\"+BLUE CARD\", \"+GOLD KEY\"", 0x10101, {}},
                      KeysCase{"REQUIRES_ALL, WATER_KEY", 0x10077, {}},
                      KeysCase{"NONE, WOODEN_KEY", 0x2000, {}},
                      KeysCase{"BLUECARD", 0x0, {"Unknown key type BLUECARD\n"}},
                      KeysCase{"\"+PURPLE\", RED_CARD", 0x4, {"Unknown key type PURPLE\n"}}));

// ---------------------------------------------------------------------------
// SCROLL and SCROLLING SPEED at entry end

struct ScrollCase {
  const char* commands;
  float xspeed;
  float yspeed;
};
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.commands; }


class LineScrollTest : public ::testing::TestWithParam<ScrollCase> {};

// SCROLL is applied together with the speed when the entry ends, so it overrides an axis speed
// given anywhere in the entry. An axis without a direction keeps its own speed.
TEST_P(LineScrollTest, DirectionSetsSpeedsOnItsAxes) {
  const ScrollCase& c = GetParam();
  TestRun t;
  ASSERT_TRUE(ReadLines(t, std::string("[1]\n") + c.commands + "\n")) << t.sink.out;
  const LineType* line = DDF_LineLookup(t.run, 1);
  EXPECT_FLOAT_EQ(line->scroll_xspeed, c.xspeed) << c.commands;
  EXPECT_FLOAT_EQ(line->scroll_yspeed, c.yspeed) << c.commands;
  kiln_test::ExpectWarnings(t.sink.out, {});
}

// UP and LEFT are positive, DOWN and RIGHT negative, and the speed is 1 unless SCROLLING_SPEED is
// given. With SCROLL=DOWN the y speed becomes -1 despite SCROLL_YSPEED=7, while the x speed keeps
// its 5. UP, DOWN gives -1, so opposite words do not cancel out. NONE drops the UP before it, and
// SCROLLING_SPEED without a direction moves nothing.
INSTANTIATE_TEST_SUITE_P(Scroll, LineScrollTest,
                         ::testing::Values(ScrollCase{"SCROLL=UP, LEFT;", 1.0f, 1.0f},
                                           ScrollCase{"SCROLL=RIGHT; SCROLLING_SPEED=3;", -3.0f, 0.0f},
                                           ScrollCase{"SCROLL_YSPEED=2; SCROLL=RIGHT; SCROLLING_SPEED=3;", -3.0f, 2.0f},
                                           ScrollCase{"SCROLL=DOWN; SCROLL_YSPEED=7; SCROLL_XSPEED=5;", 5.0f, -1.0f},
                                           ScrollCase{"SCROLL=UP, NONE; SCROLL_XSPEED=5;", 5.0f, 0.0f},
                                           ScrollCase{"SCROLL=UP, DOWN;", 0.0f, -1.0f},
                                           ScrollCase{"SCROLL=LEFT, RIGHT; SCROLLING_SPEED=2;", -2.0f, 0.0f},
                                           ScrollCase{"SCROLL=RIGHT, UP; SCROLLING_SPEED=0.5;", -0.5f, 0.5f},
                                           ScrollCase{"SCROLLING_SPEED=4;", 0.0f, 0.0f}));

TEST(LineScroll, UnknownDirectionWarnsAndDirectionDoesNotCarryOver) {
  TestRun t;
  ASSERT_TRUE(ReadLines(t, "[1]\nSCROLL=UP, SIDEWAYS; SCROLLING_SPEED=4;\n[2]\nSCROLL_YSPEED=9;\n"));
  EXPECT_FLOAT_EQ(DDF_LineLookup(t.run, 1)->scroll_yspeed, 4.0f);
  EXPECT_FLOAT_EQ(DDF_LineLookup(t.run, 2)->scroll_yspeed, 9.0f);
  kiln_test::ExpectWarnings(t.sink.out, EntryWarnings("lines.ddf", "[1]", "SCROLL=UP, SIDEWAYS; SCROLLING_SPEED=4;",
                                                      {"Unknown scroll direction SIDEWAYS\n"}));
}

// ---------------------------------------------------------------------------
// Extra floor checks at entry end

struct ExtraFloorCase {
  const char* value;
  // The value after the checks: a combination that lacks THIN, THICK or LIQUID is reset to 0 as a
  // whole.
  uint32_t type;
  std::vector<std::string> warnings;
  bool at_end = true;  // false: the warnings come while the value is read
};
void PrintTo(const ExtraFloorCase& c, std::ostream* os) { *os << c.value; }


class LineExtraFloorTest : public ::testing::TestWithParam<ExtraFloorCase> {};

TEST_P(LineExtraFloorTest, ChecksTheCombination) {
  const ExtraFloorCase& c = GetParam();
  TestRun t;
  ASSERT_TRUE(ReadLines(t, std::string("[1]\nEXTRAFLOOR_TYPE=") + c.value + ";\n")) << t.sink.out;
  EXPECT_EQ(DDF_LineLookup(t.run, 1)->extrafloor_type, c.type) << c.value;
  kiln_test::ExpectWarnings(t.sink.out, EntryWarnings("lines.ddf", "[1]", std::string("EXTRAFLOOR_TYPE=") + c.value + ";",
                                                      c.warnings, c.at_end));
}

const char kFlooderNoShade[] = "FLOODER and NOSHADE tags cannot be used together.\n";
const char kMissingKind[] = "Extrafloor type missing THIN, THICK or LIQUID.\n";

// THIN is 1, THICK 3 and LIQUID 5, so all three share bit 1. NOT_THIN takes that bit out of THICK
// and leaves 2, which counts as no kind and ends as 0. FLOODER is 64 and NO_SHADE 128; when both
// are given FLOODER is dropped, hence 3 + 128. That conflict is reported before the missing kind.
// NONE clears what came before it, otherwise THICK and LIQUID would combine to 7, and it is
// accepted alone without a warning.
INSTANTIATE_TEST_SUITE_P(
    ExtraFloor, LineExtraFloorTest,
    ::testing::Values(ExtraFloorCase{"FLOODER, NO_SHADE", 0, {kFlooderNoShade, kMissingKind}},
                      ExtraFloorCase{"THICK, FLOODER, NO_SHADE", 3 + 128, {kFlooderNoShade}},
                      ExtraFloorCase{"THIN, SEE_THROUGH, FLOODER", 1 + 16 + 64, {}},
                      ExtraFloorCase{"LIQUID, NO_SHADE, SHADE", 5, {}},  // SHADE clears the no-shade bit
                      ExtraFloorCase{"WATER", 0, {kMissingKind}},
                      ExtraFloorCase{"THICK, NOT_THIN", 0, {kMissingKind}},
                      ExtraFloorCase{"THICK, NONE, LIQUID, SHOOT_THROUGH", 5, {}},
                      ExtraFloorCase{"NONE", 0, {}},
                      ExtraFloorCase{"THIN, BOGUS", 1, {"Unknown Extrafloor Type: BOGUS\n"}, false}));

// ---------------------------------------------------------------------------
// Friction and viscosity corrections at entry end

struct MovementCase {
  const char* commands;
  float friction;
  float viscosity;
  std::vector<std::string> warnings;
};
void PrintTo(const MovementCase& c, std::ostream* os) { *os << c.commands; }


class LineMovementTest : public ::testing::TestWithParam<MovementCase> {};

TEST_P(LineMovementTest, CorrectsValuesThatStopAllMovement) {
  const MovementCase& c = GetParam();
  TestRun t;
  // TYPE=WALK gives the entry a command even in the case whose own commands are empty.
  ASSERT_TRUE(ReadLines(t, std::string("[1]\nTYPE=WALK;") + c.commands + "\n")) << t.sink.out;
  const LineType* line = DDF_LineLookup(t.run, 1);
  EXPECT_FLOAT_EQ(line->friction, c.friction) << c.commands;
  EXPECT_FLOAT_EQ(line->viscosity, c.viscosity) << c.commands;
  // No case gives gravity or drag, so both must still hold the marker; correcting a neighbouring
  // field must not touch them.
  EXPECT_EQ(line->gravity, kLineUnsetMarker);
  EXPECT_EQ(line->drag, kLineUnsetMarker);
  kiln_test::ExpectWarnings(t.sink.out, EntryWarnings("lines.ddf", "[1]", "", c.warnings, true));
}

// Friction is corrected to 0.1 at 0 and below, but 0.01 passes unchanged. Viscosity 1 becomes 0.9,
// while 0.99 passes. The corrected value is not simply the nearest one allowed: friction 0 ends up
// higher than the accepted 0.01.
INSTANTIATE_TEST_SUITE_P(
    Movement, LineMovementTest,
    ::testing::Values(
        MovementCase{"", kLineUnsetMarker, kLineUnsetMarker, {}},
        MovementCase{"FRICTION=0;", 0.1f, kLineUnsetMarker,
                     {"Friction value too low (0.00), it would prevent all movement.\n"}},
        MovementCase{"FRICTION=-2.5;", 0.1f, kLineUnsetMarker,
                     {"Friction value too low (-2.50), it would prevent all movement.\n"}},
        MovementCase{"FRICTION=0.01;", 0.01f, kLineUnsetMarker, {}},
        MovementCase{"VISCOSITY=1;", kLineUnsetMarker, 0.9f,
                     {"Viscosity value too high (1.00), it would prevent all movement.\n"}},
        MovementCase{"VISCOSITY=0.99; FRICTION=0.5;", 0.5f, 0.99f, {}},
        // Pi itself reads as "not given": no correction.
        MovementCase{"VISCOSITY=3.1415927;", kLineUnsetMarker, kLineUnsetMarker, {}}));

// ---------------------------------------------------------------------------
// Templates, redefinition and #CLEARALL

TEST(LineTemplate, MoversStartWithTheirOwnReferencePoints) {
  // Lines read through this template start from these values, so a change here shifts results
  // elsewhere. FLOOR.OTHER_REF=EXCLUDE, for one, reaches 0x202 because it starts from 0xA02.
  const LineBody& t = LineTemplate();
  EXPECT_EQ(t.floor.other_ref, 0xA02);
  EXPECT_EQ(t.ceiling.other_ref, 0x101);
  EXPECT_EQ(t.floor.is_ceiling, 0);
  EXPECT_EQ(t.ceiling.is_ceiling, 1);
  EXPECT_FLOAT_EQ(t.floor.speed_up, -1.0f);
  EXPECT_FLOAT_EQ(t.ceiling.speed_down, -1.0f);
  EXPECT_FLOAT_EQ(t.elevator.speed_up, -1.0f);
  EXPECT_EQ(t.slider.pause_time, 150);
  EXPECT_FLOAT_EQ(t.tilesky.offset, -0.9f);
  EXPECT_EQ(t.when_appear, 0xFFFFu);
  EXPECT_EQ(t.secspecial, -1);
}

TEST(LineRegistry, RedefinitionStartsFromTheTemplateAtTheEnd) {
  TestRun t;
  ASSERT_TRUE(ReadLines(t, "[1]\nTYPE=WALK; FRICTION=0.5; KEYS=RED_CARD; FAILED_MESSAGE=\"Need a key\";\n"
                           "[2]\nTYPE=PUSH; FAILED_MESSAGE=\"Locked\";\n[3]\nTYPE=SHOOT;\n"));
  ASSERT_TRUE(ReadLines(t, "[1]\nACTIVATORS=MONSTER;\n"));
  // The redefined line leaves its first place and goes to the end, while 2 and 3 keep their order.
  EXPECT_EQ(Numbers(t), (std::vector<int32_t>{2, 3, 1}));
  const LineType* line = DDF_LineLookup(t.run, 1);
  EXPECT_EQ(line->activators, 2u);
  EXPECT_EQ(line->type, 0);
  EXPECT_EQ(line->keys, 0u);
  EXPECT_EQ(line->friction, kLineUnsetMarker);
  EXPECT_TRUE(line->failed_message.empty());
  EXPECT_EQ(line->number, 1);
  EXPECT_EQ(DDF_LineLookup(t.run, 2)->failed_message, "Locked");
  EXPECT_TRUE(DDF_LineLookup(t.run, 3)->failed_message.empty());
}

TEST(LineRegistry, ClearAllForgetsTheBasePass) {
  TestRun t;
  ASSERT_TRUE(ReadLines(t, "[1]\nTYPE=WALK;\n[2]\nTYPE=PUSH;\n"));
  ASSERT_TRUE(ReadLines(t, "#CLEARALL\n[7]\nTYPE=SHOOT;\n[2]\nCOUNT=1;\n"));
  EXPECT_EQ(Numbers(t), (std::vector<int32_t>{7, 2}));
  EXPECT_EQ(DDF_LineLookup(t.run, 1), nullptr);
  // [2] is defined anew after the clearing, so its type is the template's 0 and not the value of
  // the earlier PUSH.
  EXPECT_EQ(DDF_LineLookup(t.run, 2)->type, 0);
  // Two and not four: the entries of the base pass are no longer counted.
  EXPECT_EQ(t.run.lines->registry.Count(), 2);
}

// ---------------------------------------------------------------------------
// Messages in full and fatal value errors

TEST(LineMessages, WarningWithoutLineFeedIsPrintedAsItStands) {
  TestRun t;
  ASSERT_TRUE(ReadLines(t, "[1]\nFOO=TRUE;\n"));
  // Compares the whole output, progress text included. No line feed is put between that text and
  // the first "WARNING:", so they share a line. The context lines come before the message itself.
  EXPECT_EQ(t.sink.out,
            "  DDF_InitLinedefs.WARNING: \n"
            "WARNING: Found problem near line 3 of lines.ddf\n"
            "WARNING: occurred in entry: [1]\n"
            "WARNING: with line contents: FOO=TRUE;\n"
            "WARNING: Unknown line special: FOO\n");
}

TEST(LineMessages, EntryEndWarningsCarryTheEntryContext) {
  TestRun t;
  ASSERT_TRUE(ReadLines(t, "[5]\nFRICTION=0;\n[6]\n"));
  kiln_test::ExpectWarnings(
      t.sink.out, EntryWarnings("lines.ddf", "[5]", "", {"Friction value too low (0.00), it would prevent all movement.\n"},
                                true));
}

struct FatalCase {
  const char* commands;
  // Must end with a line feed, because the context text is appended directly behind it in the
  // check.
  const char* message;
};
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.commands; }


class LineFatalTest : public ::testing::TestWithParam<FatalCase> {};

TEST_P(LineFatalTest, StopsTheRun) {
  const FatalCase& c = GetParam();
  TestRun t;
  EXPECT_FALSE(ReadLines(t, std::string("[1]\n") + c.commands + "\n"));
  EXPECT_NE(t.sink.out.find(std::string("ERROR: ") + c.message + "Error occurred near line 3 of lines.ddf\n"),
            std::string::npos)
      << t.sink.out;
}

// A value that cannot be converted or a reference that cannot be found is fatal, whereas an
// unknown keyword in the command table only warns. NOSUCH fails because this test reads no sounds
// or colourmaps first. ABCDEFGHIJ has ten characters, one more than the nine allowed.
INSTANTIATE_TEST_SUITE_P(Fatal, LineFatalTest,
                         ::testing::Values(FatalCase{"CRUSH=YES;", "Bad boolean value: YES\n"},
                                           FatalCase{"FLOOR.TEXTURE=ABCDEFGHIJ;",
                                                     "Name ABCDEFGHIJ too long (must be 9 characters or less)\n"},
                                           FatalCase{"FRICTION=SLIPPERY;", "Bad floating point value: SLIPPERY\n"},
                                           FatalCase{"TELEPORT_DELAY=SOON;", "Bad time value: SOON\n"},
                                           FatalCase{"FLOOR.SFX_UP=NOSUCH;", "Unknown SFX: 'NOSUCH'\n"},
                                           FatalCase{"USE_COLOURMAP=NOSUCH;",
                                                     "DDF_ColmapLookup: No such colourmap 'NOSUCH'\n"}));

// Sounds and colourmaps are looked up while the command is read.
TEST(LineReferences, SoundsAndColourmapsResolveWhileRead) {
  TestRun t;
  ASSERT_TRUE(t.Read("sounds.ddf", "<SOUNDS>\n[DOROPN] LUMP_NAME=DSDOROPN;\n[DORCLS] LUMP_NAME=DSDORCLS;\n"));
  ASSERT_TRUE(t.Read("colmap.ddf", "<COLOURMAPS>\n[FOGGY] LUMP=COLORMAP; START=10; LENGTH=4;\n"));
  ASSERT_TRUE(ReadLines(t, "[1]\nCEILING.SFX_UP=DOROPN; CEILING.SFX_DOWN=DORCLS; SLIDER.SFX_OPEN=DOROPN;\n"
                           "DONUT_IN_SFX=DORCLS; USE_COLOURMAP=FOGGY;\n"))
      << t.sink.out;
  const LineType* line = DDF_LineLookup(t.run, 1);
  ASSERT_NE(line->ceiling->sfx_up, nullptr);
  // A sound field refers to a list of sounds, and a plain name gives a list of one.
  ASSERT_EQ(line->ceiling->sfx_up->count(), 1);
  EXPECT_EQ(line->ceiling->sfx_up->sounds()[0]->name, "DOROPN");
  EXPECT_EQ(line->ceiling->sfx_down->sounds()[0]->name, "DORCLS");
  // Comparing pointers is enough here: the same sound name gives the same list, whichever mover
  // asks for it.
  EXPECT_EQ(line->slider->sfx_open, line->ceiling->sfx_up);
  EXPECT_EQ(line->donut_in_sfx, line->ceiling->sfx_down);
  // The floor can be dereferenced although no FLOOR command was given; it then shows the default,
  // no sound.
  EXPECT_EQ(line->floor->sfx_up, nullptr);
  EXPECT_EQ(line->use_colourmap, DDF_ColmapLookup(t.run, "FOGGY"));
}

// ---------------------------------------------------------------------------
// Clean-up

TEST(LineCleanUp, EffectThingsResolveInListOrder) {
  TestRun t;
  ASSERT_TRUE(t.Read("things.ddf", "<THINGS>\n[TELEFOG] RADIUS=20;\n[SPARKLE] RADIUS=2;\n"))
      << t.sink.out;
  // The quoted lower-case "sparkle" has to find the thing SPARKLE, so letter case does not matter
  // for effect names.
  ASSERT_TRUE(ReadLines(t, "[39]\nTELEPORT=TRUE; TELEIN_EFFECTOBJ=TELEFOG; TELEOUT_EFFECTOBJ=\"sparkle\";\n"
                           "[97]\nTELEOUT_EFFECTOBJ=TELEFOG;\n"));
  DDF_LinesCleanUp(t.run);
  const LineType* a = DDF_LineLookup(t.run, 39);
  const LineType* b = DDF_LineLookup(t.run, 97);
  ThingDef* fog = DDF_ThingByName(t.run, "TELEFOG");
  EXPECT_EQ(a->telein_effect, fog);
  EXPECT_EQ(a->teleout_effect, DDF_ThingByName(t.run, "SPARKLE"));
  EXPECT_EQ(b->telein_effect, nullptr);
  EXPECT_EQ(b->teleout_effect, fog);
  EXPECT_FALSE(t.run.context.entry.has_value());
}

TEST(LineCleanUp, UnknownEffectThingIsFatalWithTheLineNumber) {
  TestRun t;
  ASSERT_TRUE(t.Read("things.ddf", "<THINGS>\n[TELEFOG] RADIUS=20;\n"));
  ASSERT_TRUE(ReadLines(t, "[7]\nTELEIN_EFFECTOBJ=TELEFOG;\n[8]\nTELEOUT_EFFECTOBJ=GHOST;\n"));
  // Removes the output of the reads, so that the whole text of the error can be compared.
  t.sink.out.clear();
  EXPECT_THROW(DDF_LinesCleanUp(t.run), FatalError);
  EXPECT_EQ(t.sink.out, "\n\nERROR: Unknown thing type: GHOST\nError occurred in entry: [8]  (lines.ddf)\n");
}

TEST(LineCleanUp, NoEffectNamesNoThings) {
  TestRun t;
  ASSERT_TRUE(ReadLines(t, "[1]\nTELEPORT=TRUE;\n"));
  // A teleporting line without effect names is no error, and no things need to be defined for it.
  DDF_LinesCleanUp(t.run);
  const LineType* line = DDF_LineLookup(t.run, 1);
  EXPECT_EQ(line->telein_effect, nullptr);
  EXPECT_EQ(line->teleout_effect, nullptr);
  EXPECT_FALSE(t.run.context.entry.has_value());
}

// ---------------------------------------------------------------------------
// Real data

TEST(LineCorpus, ReadsWithoutFatalErrors) {
  const std::string dir = kiln_test::CorpusDir("port-1-29/ddf");
  if (dir.empty()) GTEST_SKIP() << "no corpus";
  kiln_test::TestRun t;
  t.run.ddf_dir = dir;
  try {
    // Sounds and colourmaps come first because an unknown one is fatal while a line is read.
    // Things have to be there by the time of the clean-up.
    kiln_test::ReadType(t.run, "sounds.ddf");
    kiln_test::ReadType(t.run, "colmap.ddf");
    kiln_test::ReadType(t.run, "things.ddf");
    // Warnings about the first three files are dropped, so that the checks below judge the lines
    // alone.
    t.sink.out.clear();
    kiln_test::ReadType(t.run, "lines.ddf");
    DDF_LinesCleanUp(t.run);
  } catch (const FatalError&) {
    // Catching the error here lets the failure show the captured output, which holds the reason.
    FAIL() << t.sink.out;
  }
  // [40] is read twice (once from a block the format does not know as a comment).
  EXPECT_EQ(t.run.lines->registry.LiveCount(), 300);
  EXPECT_EQ(t.sink.out.find("ERROR"), std::string::npos);
  // The only warnings are for words of a later format.
  for (const kiln_test::Warning& w : kiln_test::WarningsIn(t.sink.out)) {
    // rfind with position 0 tests only the start of the text, so the two shorter patterns below
    // cover every special that begins with LINE or REVERSING.
    if (w.message.rfind("Unknown Movement type: TOGGLE\n", 0) == 0) continue;
    if (w.message.rfind("DDF_LineGetTeleportSpecial: Unknown Special: LINE", 0) == 0) continue;
    if (w.message.rfind("DDF_LineGetTeleportSpecial: Unknown Special: REVERSING", 0) == 0) continue;
    // Does not leave the loop, so one run lists all the unexpected warnings.
    ADD_FAILURE() << "unexpected warning: " << testing::PrintToString(w);
  }
  const LineType* door = DDF_LineLookup(t.run, 1);
  ASSERT_NE(door, nullptr);
  // Trigger type 3 is PUSH, and activators 3 is PLAYER with MONSTER, as in the command table.
  EXPECT_EQ(door->type, 3);
  EXPECT_EQ(door->activators, 3u);
  EXPECT_EQ(door->ceiling->type, 2);
  EXPECT_EQ(door->ceiling->dest_ref, 0x102);
  EXPECT_FLOAT_EQ(door->ceiling->dest_offset, -4.0f);
  EXPECT_EQ(door->ceiling->pause_time, 150);
  const LineType* teleporter = DDF_LineLookup(t.run, 39);
  ASSERT_NE(teleporter, nullptr);
  // Has to be checked separately: if the effect and the thing looked up below were both null, the
  // comparison would still pass.
  EXPECT_NE(teleporter->telein_effect, nullptr);
  EXPECT_EQ(teleporter->telein_effect, DDF_ThingByName(t.run, "TELEPORT_FLASH"));
}

}  // namespace

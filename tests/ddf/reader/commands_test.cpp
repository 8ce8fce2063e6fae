/*
 * Checks the reader's value parsers, command dispatcher, name comparison and flag keywords, mostly
 * with tables of texts and expected results. The table tests that look at console output give each
 * case a fresh `kiln_test::TestRun`, so that `t.sink.out` holds the text of that case alone. A
 * fatal report arrives as a `FatalError` exception, which the loops catch to go on with the next
 * row, and its text is then compared through `ExpectConsole`. `ScanFloat` is held against the C
 * library instead of a table, on chosen and on pseudo-random texts.
 */
#include "ddf/reader/commands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kiln_test_util.h"

namespace {

// What a case does to the console and to the run. `Fatal` covers two effects that are checked
// apart: the caller looks for the `FatalError`, `ExpectConsole` for the text.
enum class Outcome { Quiet, Warns, Fatal };

// Nothing printed, or the message after "WARNING: " or "ERROR: ".
void ExpectConsole(const std::string& out, Outcome outcome, const char* message) {
  // `message` is not looked at for `Quiet`, so such a case may pass an empty text or, as the flag
  // cases do, a null pointer. The other two outcomes need a real text.
  switch (outcome) {
    case Outcome::Quiet:
      EXPECT_EQ(out, "");
      break;
    case Outcome::Warns:  // read outside a file: no context lines
      kiln_test::ExpectWarnings(out, {kiln_test::ContextFree(message)});
      break;
    case Outcome::Fatal:
      // A fatal report starts with two line feeds and may have context lines after the message, so
      // the text is searched for the message and not compared whole.
      EXPECT_NE(out.find(std::string("ERROR: ") + message), std::string::npos) << out;
      break;
  }
}

// The value parsers of the reader.
template <class T>
using ReaderParser = void (*)(ReaderRun& run, const char* value, T& destination);

// One value-parser case: the text, the stored value and what is printed. A
// fatal case stores nothing that matters; `message` is the exact text after
// "WARNING: " or "ERROR: ".
template <class T>
struct ParseCase {
  const char* value;
  T expected;
  Outcome outcome;
  const char* message;
};

// Runs every case through `parser` on a fresh run and checks the stored value
// (for cases that do not end the run) and the console output.
template <class T, class Check>
void RunCases(ReaderParser<T> parser, const std::vector<ParseCase<T>>& cases, Check check) {
  for (const ParseCase<T>& c : cases) {
    SCOPED_TRACE(std::string("value '") + c.value + "'");
    kiln_test::TestRun t;
    // Value-initialised, so that the comparison below has a defined value to read even if a parser
    // returns without storing one.
    T stored{};
    bool fatal = false;
    // A fatal report does not return to the parser but leaves it by exception. Catching it here
    // keeps one fatal row from ending the whole table.
    try {
      parser(t.run, c.value, stored);
    } catch (const FatalError&) {
      fatal = true;
    }
    EXPECT_EQ(fatal, c.outcome == Outcome::Fatal) << t.sink.out;
    ExpectConsole(t.sink.out, c.outcome, c.message);
    // After a fatal report `expected` is only a filler in the row, so the comparison is left out.
    if (!fatal) check(stored, c.expected);
  }
}

// Compares with `==` and no tolerance. A float expectation must therefore be the very float the
// parser computes, rounding steps included, as the percent cases spell out.
template <class T>
void RunExact(ReaderParser<T> parser, const std::vector<ParseCase<T>>& cases) {
  RunCases<T>(parser, cases, [](const T& got, const T& want) { EXPECT_EQ(got, want); });
}

constexpr Outcome Q = Outcome::Quiet;
constexpr Outcome W = Outcome::Warns;
constexpr Outcome F = Outcome::Fatal;

// The notation is that of C literals: a leading 0 means octal, so "010" is 8, while "08" ends
// before the 8 and gives 0. Text without a number gives 0 without a message, unlike the float and
// boolean parsers. Values outside 32 bits stop at the limit: 0xFFFFFFFF is 4294967295 and becomes
// 2147483647, not -1.
TEST(ValueParsers, IntegerReadsLiteralNotationAndClamps) {
  RunExact<int32_t>(DDF_ParseInteger, {
                                          {"010", 8, Q, ""},
                                          {"0x10", 16, Q, ""},
                                          {"0X1f", 31, Q, ""},
                                          {"12abc", 12, Q, ""},
                                          {"abc", 0, Q, ""},
                                          {"", 0, Q, ""},
                                          {"08", 0, Q, ""},
                                          {"  -7", -7, Q, ""},
                                          {"+5", 5, Q, ""},
                                          {"99999999999", INT32_MAX, Q, ""},
                                          {"-99999999999", INT32_MIN, Q, ""},
                                          {"0xFFFFFFFF", INT32_MAX, Q, ""},
                                      });
}

// The whole text has to match, ignoring letter case. It is not read as a number, so "01" and " 1"
// are fatal although both would read as 1. The message repeats the value unchanged, which is why
// the one for " 1" has two spaces.
TEST(ValueParsers, BooleanAcceptsOnlyTrueFalseOneAndZero) {
  RunExact<int32_t>(DDF_ParseBoolean, {
                                          {"TRUE", 1, Q, ""},
                                          {"true", 1, Q, ""},
                                          {"True", 1, Q, ""},
                                          {"1", 1, Q, ""},
                                          {"FALSE", 0, Q, ""},
                                          {"0", 0, Q, ""},
                                          {"YES", 0, F, "Bad boolean value: YES\n"},
                                          {"01", 0, F, "Bad boolean value: 01\n"},
                                          {" 1", 0, F, "Bad boolean value:  1\n"},
                                          {"", 0, F, "Bad boolean value: \n"},
                                      });
}

// A number at the start is enough and what follows it is ignored; only a text that starts with no
// number is fatal. Hexadecimal floats count too: "0x1p3" is 1 times 2 to the power 3, so 8.
TEST(ValueParsers, FloatReadsLikeScanf) {
  RunExact<float>(DDF_ParseFloat, {
                                      {"1.5XYZ", 1.5f, Q, ""},
                                      {"  2.25", 2.25f, Q, ""},
                                      {"-3", -3.0f, Q, ""},
                                      {"1e2", 100.0f, Q, ""},
                                      {"0x1p3", 8.0f, Q, ""},
                                      {".5", 0.5f, Q, ""},
                                      {"abc", 0, F, "Bad floating point value: abc\n"},
                                      {"", 0, F, "Bad floating point value: \n"},
                                  });
}

// ScanFloat reads plain decimal text itself and leaves the rest to
// sscanf: both must give the same answer and the same bits for any text.
TEST(ValueParsers, ScanFloatAgreesWithScanf) {
  // The assertions return from the lambda only, so a mismatch is reported and the loops below
  // still go on to the next text.
  auto check = [](const std::string& text) {
    float fast = 0, slow = 0;
    bool fast_ok = ScanFloat(text.c_str(), &fast);
    bool slow_ok = std::sscanf(text.c_str(), "%f", &slow) == 1;
    ASSERT_EQ(fast_ok, slow_ok) << "'" << text << "'";
    // Both readers refused the text, so there is no value to compare.
    if (!slow_ok) return;
    // The bits are compared because `==` on floats would take -0 for 0 and would fail for a NaN,
    // which is not equal to itself.
    uint32_t fast_bits, slow_bits;
    std::memcpy(&fast_bits, &fast, 4);
    std::memcpy(&slow_bits, &slow, 4);
    ASSERT_EQ(fast_bits, slow_bits) << "'" << text << "'";
  };
  // Several of these sit on a rounding edge. 16777217 is halfway between two floats, and so is
  // 1.000000059604644775390625, which is 1 plus 2 to the power -24. Its neighbours in the list
  // differ from it so late that a double cannot tell them apart: rounding to double first and then
  // to float would turn the upper one into 1, where a single rounding goes up. The two texts
  // starting 34028235677973 lie at and just below the halfway point between the largest float and
  // 2 to the power 128.
  const char* tricky[] = {
      "0", "-0", "00012", "1.", ".5", "-.5", "-", ".", "-.", "", "+1", " 1", "1 ", "1.5.3", "1..2", "5%", "1,2",
      "1e", "1e5", "1E-3", "1e+", "0x10", "0X1p3", "0x", "1x", "inf", "-INF", "infinity", "nan", "NaN(12)", "1f",
      "12abc", "1_0", "0.1", "0.3", "16777217", "16777219", "3.4028234", "340282346638528859811704183484516925440",
      "340282356779733661637539395458142568447", "340282356779733661637539395458142568448",
      "9999999999999999999999999999999999999999999", "0.000000000000000000000000000000000000011754943508",
      "0.0000000000000000000000000000000000000000000014012984643", "0.0000000000000000000000000000000000000000000007",
      "0.00000000000000000000000000000000000000000000000000001", "1.00000005960464477539062499999",
      "1.000000059604644775390625", "1.00000005960464477539062500001", "\xb2", "1\xb2", "-\n1",
  };
  for (const char* text : tricky) check(text);
  // The seed is fixed and the numbers are taken as plain remainders, not through the library's
  // distributions, whose results differ between implementations. A failing text therefore comes up
  // again in the next run.
  std::mt19937 random(7);
  const char alphabet[] = "0123456789.-+eExXnaifNAIF %,_p";
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    // `sizeof` counts the terminating zero of `alphabet`; the `- 1` keeps it out of the draw, as a
    // zero byte would end the text early for both readers. The texts have 0 to 11 characters.
    for (std::size_t n = random() % 12; n > 0; --n) text += alphabet[random() % (sizeof alphabet - 1)];
    check(text);
    // Long runs of digits, around the float range and its rounding steps.
    std::size_t length = 1 + random() % 45, point = random() % (2 * length);
    std::string digits;
    // `point` is drawn from twice the range of `k`, so about half of the texts get no point at
    // all. With up to 45 digits, one without a point can exceed the largest float, which has 39.
    for (std::size_t k = 0; k < length; ++k) {
      if (k == point) digits += '.';
      digits += static_cast<char>('0' + random() % 10);
    }
    check(digits);
  }
}

// A full turn is 2 to the power 32, so 45 degrees is an eighth of it, 0x20000000, and whole turns
// drop out: 450 gives the same as 90. The fraction is cut towards zero before the wrap: -0.5 is
// about -5965232.36 units, becomes -5965232 and is stored as 0xFFA4FA50. "inf" and "nan" count as
// numbers and give 0, while "east" is fatal.
TEST(ValueParsers, AngleIsABinaryAngleComputedInDouble) {
  RunExact<uint32_t>(DDF_ParseAngle, {
                                         {"45", 0x20000000u, Q, ""},
                                         {"90", 0x40000000u, Q, ""},
                                         {"-90", 0xC0000000u, Q, ""},
                                         {"180", 0x80000000u, Q, ""},
                                         {"360", 0u, Q, ""},
                                         {"720", 0u, Q, ""},
                                         {"450", 0x40000000u, Q, ""},
                                         {"-0.5", 0xFFA4FA50u, Q, ""},
                                         // Beyond the 64-bit range the low 32 bits still come out.
                                         {"1e12", 0x66666800u, Q, ""},
                                         {"-1e12", 0x99999800u, Q, ""},
                                         {"inf", 0u, Q, ""},
                                         {"nan", 0u, Q, ""},
                                         {"east", 0u, F, "Bad angle value: east\n"},
                                     });
}

TEST(ValueParsers, SlopeIsClampedBeforeTheTangent) {
  // The tangent at the limit of 89.5 degrees, about 114.6. Nearer to 90 it grows without bound.
  const float steepest = static_cast<float>(std::tan(89.5 * 3.14159265358979323846 / 180.0));
  // The row for -100 shows that the angle is limited first: the tangent of -100 degrees itself is
  // positive, about 5.67, while the limited angle gives the negative end. The tolerance is
  // relative, with a small fixed part added because the relative part is zero when 0 is expected.
  RunCases<float>(DDF_ParseSlope,
                  {
                      {"0", 0.0f, Q, ""},
                      {"45", 1.0f, Q, ""},
                      {"-45", -1.0f, Q, ""},
                      {"89.5", steepest, Q, ""},
                      {"90", steepest, Q, ""},
                      {"-100", -steepest, Q, ""},
                      {"up", 0, F, "Bad slope value: up\n"},
                  },
                  [](float got, float want) { EXPECT_NEAR(got, want, std::fabs(want) * 1e-4 + 1e-6); });
}

TEST(ValueParsers, PercentWithAndWithoutPercentSign) {
  // The rows hold only pointers, so this string has to be a named variable that lives until
  // `RunExact` returns.
  const std::string long_value = std::string(120, '0') + "50%";
  // With the sign the number is multiplied by 0.01, and more than 100 is fatal. Without it the
  // text is taken as a fraction, with a warning, and held to the range 0 to 1, so "3" gives 1.
  // "-5%" also takes the warning path and ends at 0. The number itself goes through the float
  // reader, whose message therefore appears for "%" and "half".
  RunExact<float>(DDF_ParsePercent,
                  {
                      {"50%", 0.5f, Q, ""},
                      {"100%", 1.0f, Q, ""},
                      {"0%", 0.0f, Q, ""},
                      // The product is taken in double: 0.1f, not 10.0f * 0.01f.
                      {"10%", 0.1f, Q, ""},
                      {"33.3%", static_cast<float>(static_cast<double>(33.3f) * 0.01), Q, ""},
                      {"150%", 0, F, "Bad percent value '150%': Must be between 0% and 100%\n"},
                      {"-5%", 0.0f, W, "Bad percent value '-5%': Should be a number followed by %\n"},
                      {"0.25", 0.25f, W, "Bad percent value '0.25': Should be a number followed by %\n"},
                      {"3", 1.0f, W, "Bad percent value '3': Should be a number followed by %\n"},
                      {"nan", 0.0f, W, "Bad percent value 'nan': Should be a number followed by %\n"},
                      {"%", 0, F, "Bad floating point value: \n"},
                      {".%", 0, F, "Bad floating point value: .\n"},
                      // The number ends at its second point, as the C library reads it.
                      {"1.2.3%", static_cast<float>(static_cast<double>(1.2f) * 0.01), Q, ""},
                      {"half", 0, F, "Bad floating point value: half\n"},
                      // Long values are looked at whole.
                      {long_value.c_str(), 0.5f, Q, ""},
                  });
}

// Seconds are multiplied by 35 and the fraction is cut off: 1.5 gives 52.5 and so 52, 0.1 gives 3.
// A final T means that the number is already in tics and is read as an integer, which explains 16
// for "0x10T" and a quiet 0 for "T" alone. Too large a time stops at the 32-bit limit.
TEST(ValueParsers, TimeInSecondsTicsOrMaxt) {
  RunExact<int32_t>(DDF_ParseTime, {
                                       {"1.5", 52, Q, ""},
                                       // 1.4f * 35 in single precision is exactly 49.
                                       {"1.4", 49, Q, ""},
                                       {"2", 70, Q, ""},
                                       {"0.1", 3, Q, ""},
                                       {"-1", -35, Q, ""},
                                       {"35T", 35, Q, ""},
                                       {"0x10T", 16, Q, ""},
                                       {"T", 0, Q, ""},
                                       {"maxt", INT32_MAX, Q, ""},
                                       {"MaxT", INT32_MAX, Q, ""},
                                       {"MAXT", INT32_MAX, Q, ""},
                                       {"1e20", INT32_MAX, Q, ""},
                                       {"soon", 0, F, "Bad time value: soon\n"},
                                   });
}

// The groups are pairs of digits, packed in the order of the text with the first pair highest. The
// short form "#FFF" is refused, not expanded; spaces around the value are accepted.
TEST(ValueParsers, RgbNeedsThreeHexGroups) {
  RunExact<int32_t>(DDF_ParseRGB, {
                                      {"#FF8000", 0xFF8000, Q, ""},
                                      {" #0a0B0c ", 0x0A0B0C, Q, ""},
                                      {"#000000", 0, Q, ""},
                                      {"#FFF", 0, F, "Bad RGB colour value: #FFF\n"},
                                      {"FF8000", 0, F, "Bad RGB colour value: FF8000\n"},
                                  });
}

// Digits set bits 0 to 4 one by one and a dash is no range: "1-5" sets only the bits of 1 and 5,
// 0x11. The mixed-case "Sp" matches nothing, and a text without a match gives 0 without a message.
TEST(ValueParsers, WhenAppearLooksForEachText) {
  RunExact<uint32_t>(DDF_ParseWhenAppear, {
                                              {"1-5", 0x11u, Q, ""},
                                              {"12345", 0x1Fu, Q, ""},
                                              {"SP:COOP", 0x300u, Q, ""},
                                              {"dm", 0x400u, Q, ""},
                                              {"Sp", 0u, Q, ""},
                                              {"", 0u, Q, ""},
                                          });
}

// A is bit 0, so "ABD" is 1 + 2 + 8 = 0xB. A dash fills the letters between its ends only in
// rising order: "A-C" is 0x7, while "C-A" leaves just the two named letters, 0x5. Lower-case
// letters set nothing. Unlike `DDF_ParseInteger`, a large number is not held to the signed 32-bit
// range.
TEST(ValueParsers, BitSetFromNumberOrLetters) {
  RunExact<uint32_t>(DDF_ParseBitSet, {
                                          {"ABD", 0xBu, Q, ""},
                                          {"A-C", 0x7u, Q, ""},
                                          {"C-A", 0x5u, Q, ""},
                                          {"A-Z", 0x3FFFFFFu, Q, ""},
                                          {"a-c", 0u, Q, ""},
                                          {"12", 12u, Q, ""},
                                          {" 0x10", 16u, Q, ""},
                                          // A number keeps its low 32 bits.
                                          {"0xFFFFFFFF", 0xFFFFFFFFu, Q, ""},
                                          {"-1", 0xFFFFFFFFu, Q, ""},
                                          // "0X" is the number 0, not the letter X.
                                          {"0X", 0u, Q, ""},
                                          {"0XZ", 0u, Q, ""},
                                      });
}

// A fixed name field of N bytes: N - 1 characters fit, more are fatal.
template <std::size_t N>
void CheckFixedName(void (*parser)(ReaderRun&, const char*, char (&)[N]), const char* message_format) {
  const std::size_t limit = N - 1;
  SCOPED_TRACE(limit);
  // Larger than the fields it is used for and filled with a marker, so that a write behind the
  // field lands in memory this test owns and can be seen.
  char buffer[40];
  std::memset(buffer, 'x', sizeof buffer);
  // Only the first N bytes are passed as the field. N comes from the parser's own parameter type,
  // so the tested limit follows the size of the field.
  char(&field)[N] = reinterpret_cast<char(&)[N]>(buffer);
  kiln_test::TestRun ok;
  std::string fits(limit, 'A');
  parser(ok.run, fits.c_str(), field);
  EXPECT_STREQ(buffer, fits.c_str());
  // The terminator belongs at `buffer[limit]`, the last byte of the field; the next index is the
  // first byte behind it.
  EXPECT_EQ(buffer[limit + 1], 'x') << "wrote past the terminator";

  kiln_test::TestRun bad;
  std::string too_long(limit + 1, 'B');
  EXPECT_THROW(parser(bad.run, too_long.c_str(), field), FatalError);
  std::string message = message_format;
  // The placeholder is replaced as text, so `message_format` must contain "%s"; without it
  // `replace` would throw.
  message.replace(message.find("%s"), 2, too_long);
  EXPECT_NE(bad.sink.out.find("ERROR: " + message), std::string::npos) << bad.sink.out;
}

TEST(ValueParsers, FixedNamesRejectTooLongValues) {
  CheckFixedName(DDF_ParseLumpName, "Name %s too long (must be 9 characters or less)\n");
  CheckFixedName(DDF_ParseLongName, "Name %s too long (must be 31 characters or less)\n");
}

// A record with a sub-record, for the dispatcher.
struct Damage {
  int32_t val = 0;
  int32_t max = 0;
};
struct Record {
  int32_t alpha = 0;
  float speed = 0;
  Damage damage;
};

// A sub-table below a sub-table, which the dispatcher refuses.
const CommandTable<int32_t> kNestedTable = {
    Field<DDF_ParseInteger>("VAL"),
};

// These tables are template arguments of `SubTable`, so they have to be objects with static
// storage and be declared before the table that refers to them. A keyword starting with "!" still
// stores its value but brings the obsolete warning. The NEST row is here only to reach the fatal
// report for a second level.
const CommandTable<Damage> kDamageTable = {
    Field<DDF_ParseInteger, &Damage::val>("VAL"),
    Field<DDF_ParseInteger, &Damage::max>("!MAXIMUM"),
    SubTable<kNestedTable, &Damage::val>("NEST"),
};

const CommandTable<Record> kRecordTable = {
    Field<DDF_ParseInteger, &Record::alpha>("ALPHA"),
    Field<DDF_ParseFloat, &Record::speed>("!OLD SPEED"),
    SubTable<kDamageTable, &Record::damage>("DAMAGE"),
    Field<DDF_ParseObsolete<Record>>("!BITS"),
};

TEST(CommandDispatcher, RowsSubTablesAndObsoleteCommands) {
  struct Case {
    const char* command;
    const char* value;
    // False means that no row took the command, and the dispatcher itself prints nothing about it.
    bool handled;
    Outcome outcome;
    const char* message;
    Record expected;
  };
  // Keywords match ignoring case, spaces and underscores, and the obsolete warning shows the
  // spelling of the table: "OLDSPEED" is reported as "OLD SPEED". A sub-table row needs a point
  // and a known field after it, so "DAMAGE" and "DAMAGE." are not handled. The obsolete BITS
  // command counts as handled but leaves the record as it was.
  const Case cases[] = {
      {"ALPHA", "5", true, Q, "", {5, 0, {}}},
      {"AL_PHA", "6", true, Q, "", {6, 0, {}}},
      {"alpha", "7", true, Q, "", {7, 0, {}}},
      {"OLDSPEED", "2.5", true, W, "The ddf OLD SPEED command is obsolete !\n", {0, 2.5f, {}}},
      {"BITS", "16", true, W, "The ddf BITS command is obsolete !\n", {}},
      {"DAMAGE.VAL", "9", true, Q, "", {0, 0, {9, 0}}},
      {"DAMAGE.V_AL", "9", true, Q, "", {0, 0, {9, 0}}},
      {"DAMAGE.MAXIMUM", "4", true, W, "The ddf DAMAGE.MAXIMUM command is obsolete !\n", {0, 0, {0, 4}}},
      {"DAMAGE", "9", false, Q, "", {}},
      {"DAMAGE.", "9", false, Q, "", {}},
      {"DAMAGE.-1", "9", false, Q, "", {}},
      {"damage.VAL", "9", false, Q, "", {}},  // the prefix compares exactly
      {"DAMAGE.UNKNOWN", "9", false, Q, "", {}},
      {"BETA", "1", false, Q, "", {}},
      {"DAMAGE.NEST.VAL", "1", false, F, "DDF_MainParseSubField: can't recurse !\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    kiln_test::TestRun t;
    Record record;
    bool handled = false, fatal = false;
    try {
      handled = DDF_ParseCommand(t.run, kRecordTable, c.command, c.value, record);
    } catch (const FatalError&) {
      fatal = true;
    }
    EXPECT_EQ(fatal, c.outcome == F);
    ExpectConsole(t.sink.out, c.outcome, c.message);
    // The exception came before `handled` was assigned, so there is no result to compare.
    if (fatal) continue;
    EXPECT_EQ(handled, c.handled);
    // The whole record is compared, so a row that stores into the wrong member shows up as well.
    EXPECT_EQ(record.alpha, c.expected.alpha);
    EXPECT_EQ(record.speed, c.expected.speed);
    EXPECT_EQ(record.damage.val, c.expected.damage.val);
    EXPECT_EQ(record.damage.max, c.expected.damage.max);
  }
}

// A record whose STATES(label) items are noted, for the States rows.
struct Object {
  int32_t alpha = 0;
  std::string items;  // "label:item:index:last;" per item
};

// Stands in for a real item parser and writes its arguments down: label SPAWN, item "7" and index
// 0 that is not the last become "SPAWN:7:0;".
void NoteItem(TypesRun&, std::string_view label, const char* item, int index, bool last, Object& object) {
  object.items.append(label).append(":").append(item).append(":").append(std::to_string(index));
  object.items.append(last ? ":last;" : ";");
}

// A States row takes KEYWORD(label) commands with the label; where a Field
// keyword holds a bracket, the row that comes first in the table wins.
TEST(CommandDispatcher, StatesRowsTakeLabelledCommandsInTableOrder) {
  const CommandTable<Object> plain = {
      Field<DDF_ParseInteger, &Object::alpha>("ALPHA"),
      States<NoteItem>("STATES"),
  };
  // "STATES(X)" matches the Field row here and sets `alpha`; "STATES(Y)" does not and goes on to
  // the States row.
  const CommandTable<Object> bracketed_first = {
      Field<DDF_ParseInteger, &Object::alpha>("STATES(X)"),
      States<NoteItem>("STATES"),
  };
  // The same rows the other way round: the States row takes "STATES(X)" first, so `alpha` stays 0.
  const CommandTable<Object> states_first = {
      States<NoteItem>("STATES"),
      Field<DDF_ParseInteger, &Object::alpha>("STATES(X)"),
  };
  struct Case {
    const CommandTable<Object>* table;
    const char* command;
    int index;
    bool last;
    bool handled;
    int32_t alpha;
    const char* items;
  };
  const std::string long_label = "STATES(" + std::string(65, 'L') + ")";
  // The keyword ignores case, but the label reaches the callback as written, as "Chase" shows. An
  // empty label, a missing closing bracket, no bracket at all and a label of 65 characters are
  // refused.
  const Case cases[] = {
      {&plain, "STATES(SPAWN)", 0, false, true, 0, "SPAWN:7:0;"},
      {&plain, "states(Chase)", 2, true, true, 0, "Chase:7:2:last;"},
      {&plain, "STATES()", 0, true, false, 0, ""},
      {&plain, "STATES(SPAWN", 0, true, false, 0, ""},
      {&plain, "STATES", 0, true, false, 0, ""},
      {&plain, long_label.c_str(), 0, true, false, 0, ""},
      {&plain, "ALPHA", 0, true, true, 7, ""},
      {&bracketed_first, "STATES(X)", 0, true, true, 7, ""},
      {&bracketed_first, "STATES(Y)", 0, true, true, 0, "Y:7:0:last;"},
      {&states_first, "STATES(X)", 0, true, true, 0, "X:7:0:last;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    kiln_test::TestRun t;
    Object object;
    // The value "7" suits both kinds of row: `DDF_ParseInteger` stores it as a number and
    // `NoteItem` notes it as a text.
    EXPECT_EQ(DDF_ParseCommand(t.run, *c.table, c.command, "7", object, c.index, c.last), c.handled);
    EXPECT_EQ(object.alpha, c.alpha);
    EXPECT_EQ(object.items, c.items);
    EXPECT_EQ(t.sink.out, "");
  }
}

TEST(NameCompare, IgnoresCaseSpacesAndUnderscores) {
  struct Case {
    const char* a;
    const char* b;
    int sign;  // of DDF_NameCompare(a, b)
  };
  // Spaces and underscores are skipped at the start and inside a name, but one at the end counts:
  // "AB " is greater than "AB". Two names that both end in a space do not match even when they are
  // the same text, so the result is no proper order for sorting.
  const Case cases[] = {
      {"LUMP_NAME", "LUMP NAME", 0}, {"lumpname", "LUMP NAME", 0}, {"Lump_Name", "LUMPNAME", 0},
      {"_A", "A", 0},                {"I_MP", "Imp", 0},           {"", "", 0},
      {"AB ", "AB", 1},              {"AB", "AB_", -1},            {"AB ", "AB ", -1},
      {"A", "B", -1},                {"b", "A", 1},                {"", "A", -1},
      {"A", "", 1},                  {"AB", "A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    int r = DDF_NameCompare(c.a, c.b);
    // Reduced to -1, 0 or 1, since only the sign of the result is checked and not its size.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

// The registries hash MakeNameKey; it must equate exactly the names that
// DDF_NameCompare equates.
TEST(NameCompare, NameKeyAgreesWithTheComparison) {
  const char* names[] = {"IMP", "imp", "I_MP", " IMP", "IMP ", "IMP_", "I M P", "IMPS", "", "_", " ", "A_B", "AB"};
  for (const char* a : names) {
    for (const char* b : names) {
      SCOPED_TRACE(std::string("'") + a + "' / '" + b + "'");
      NameKey ka = MakeNameKey(a), kb = MakeNameKey(b);
      // The key alone is not enough: a name such as "AB " is unequal even to itself under
      // `DDF_NameCompare`, which no comparison of keys can express. `matchable` carries that, and
      // both names must have it.
      bool keys_equal = ka.matchable && kb.matchable && ka.key == kb.key;
      EXPECT_EQ(keys_equal, DDF_NameCompare(a, b) == 0);
    }
  }
}

TEST(FlagKeywords, PrefixesInvertedRowsObsoleteAndUserFlags) {
  // The third value turns the meaning of a row round. "SOLID" therefore reports `kFlagClear`, and
  // "NO_SOLID", turned round twice, reports `kFlagSet`; the bits stay 0x4 in both cases.
  const FlagTable table = {
      {"SHADOW", 0x1, 0},
      {"!OLDFLAG", 0x2, 0},
      {"SOLID", 0x4, 1},
      {"GRAVITY", 0x8, 0},
  };
  struct Case {
    const char* keyword;
    bool prefixes;
    bool user;
    FlagResult result;
    uint32_t bits;
    const char* warning;  // nullptr: nothing printed
  };
  // Prefixes are looked for only when `prefixes` is true, and "USER_" needs `user` as well. A user
  // flag is reported as `kFlagUser` whether its row is turned round or not. Unlike the command
  // warning, the flag warning repeats the keyword as given, with its "NO_".
  const Case cases[] = {
      {"SHADOW", true, false, kFlagSet, 0x1, nullptr},
      {"shadow", false, false, kFlagSet, 0x1, nullptr},
      {"ENABLE_SHADOW", true, false, kFlagSet, 0x1, nullptr},
      {"NO_SHADOW", true, false, kFlagClear, 0x1, nullptr},
      {"NOSHADOW", true, false, kFlagClear, 0x1, nullptr},
      {"NOT SHADOW", true, false, kFlagClear, 0x1, nullptr},
      {"DISABLE_SHADOW", true, false, kFlagClear, 0x1, nullptr},
      {"NO_SHADOW", false, false, kFlagUnknown, 0, nullptr},
      {"SOLID", true, false, kFlagClear, 0x4, nullptr},
      {"NO_SOLID", true, false, kFlagSet, 0x4, nullptr},
      {"ENABLE_SOLID", true, false, kFlagClear, 0x4, nullptr},
      {"OLDFLAG", true, false, kFlagSet, 0x2, "The ddf flag `OLDFLAG' is obsolete !\n"},
      {"NO_OLDFLAG", true, false, kFlagClear, 0x2, "The ddf flag `NO_OLDFLAG' is obsolete !\n"},
      {"USER_GRAVITY", true, true, kFlagUser, 0x8, nullptr},
      {"USER_SOLID", true, true, kFlagUser, 0x4, nullptr},
      {"USER_GRAVITY", true, false, kFlagUnknown, 0, nullptr},
      {"USER_GRAVITY", false, true, kFlagUnknown, 0, nullptr},
      {"FLYING", true, true, kFlagUnknown, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    kiln_test::TestRun t;
    // Starts at 0, the value that the rows for unknown keywords expect afterwards.
    uint32_t bits = 0;
    EXPECT_EQ(DDF_ParseFlagKeyword(t.run, c.keyword, table, &bits, c.prefixes, c.user), c.result);
    EXPECT_EQ(bits, c.bits);
    ExpectConsole(t.sink.out, c.warning ? W : Q, c.warning);
  }
}

// An underscore goes before the base and another between base and number; the number is written in
// decimal without padding.
TEST(UnnamedNames, BaseAndNumber) {
  EXPECT_EQ(DDF_MakeUnnamedName("UNNAMED_SOUND", 3), "_UNNAMED_SOUND_3");
  EXPECT_EQ(DDF_MakeUnnamedName("UNNAMED_WI_MAP", 12), "_UNNAMED_WI_MAP_12");
}

}  // namespace

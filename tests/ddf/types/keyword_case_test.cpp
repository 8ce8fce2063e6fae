// Keywords ignore letter case. Unquoted values reach the parsers upper-cased
// by the scanner, so only a quoted lower-case value shows a keyword compared
// with its case: one such row for every keyword table of every definition
// file. Each row also gives a value that is no keyword and must be refused
// (a warning or a fatal error), so that a row cannot pass by reading nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "kiln_test_util.h"

namespace {

// One row is read twice, once with the keyword and once with the bad value, each time in the same
// surrounding entry.
struct KeywordCase {
  const char* table;  // what the row covers
  const char* file;
  const char* tag;
  // Serves as the format string of StringPrintf with one argument, so it must hold exactly one %s
  // and no other conversion. It also carries what the entry needs besides the tested command, such
  // as LUMP for a colourmap, whose absence would be fatal and hide the result.
  const char* entry;  // the entry, with %s where the quoted value goes
  const char* lower;  // a keyword in lower case
  // Rows whose value has several parts give their own, so that just one part is wrong.
  const char* bad = "nosuch";
};

// GoogleTest finds this overload through the argument's namespace and prints the table name
// instead of the bytes of the struct.
void PrintTo(const KeywordCase& c, std::ostream* os) { *os << c.table; }

// Several tables can stand behind one command, as with the two kinds of thing flags under SPECIAL
// and the four kinds of benefits under PICKUP_BENEFIT, so each has its own row. The two music rows
// share their good value and differ in the part that is wrong: the first piece in one, the second
// in the other. The table texts must stay distinct even after blanks become underscores, because
// they become the test names.
const KeywordCase kCases[] = {
    {"attack types", "attacks.ddf", "ATTACKS", "[A]\nATTACKTYPE=%s;", "shot"},
    {"attack specials", "attacks.ddf", "ATTACKS", "[A]\nATTACK_SPECIAL=%s;", "face target"},
    {"thing flags", "things.ddf", "THINGS", "[T]\nSPECIAL=%s;", "solid"},
    {"thing extended flags", "things.ddf", "THINGS", "[T]\nSPECIAL=%s;", "monster"},
    {"dynamic light types", "things.ddf", "THINGS", "[T]\nDLIGHT.TYPE=%s;", "linear"},
    {"thing actions", "things.ddf", "THINGS", "[T]\nSTATES(SPAWN)=TROO:A:1:NORMAL:%s;", "chase"},
    {"ammo benefits", "things.ddf", "THINGS", "[T]\nPICKUP_BENEFIT=%s;", "shells(4)"},
    {"key benefits", "things.ddf", "THINGS", "[T]\nPICKUP_BENEFIT=%s;", "bluecard"},
    {"armour benefits", "things.ddf", "THINGS", "[T]\nPICKUP_BENEFIT=%s;", "green armour(5)"},
    {"powerup benefits", "things.ddf", "THINGS", "[T]\nPICKUP_BENEFIT=%s;", "powerup berserk"},
    {"ammo types", "weapons.ddf", "WEAPONS", "[W]\nSTATES(READY)=PISG:A:1:NORMAL:READY; AMMOTYPE=%s;",
     "shells"},
    {"weapon specials", "weapons.ddf", "WEAPONS",
     "[W]\nSTATES(READY)=PISG:A:1:NORMAL:READY; SPECIAL=%s;", "silent to monsters"},
    {"weapon actions", "weapons.ddf", "WEAPONS", "[W]\nSTATES(READY)=PISG:A:1:NORMAL:%s;", "ready"},
    {"times", "things.ddf", "THINGS", "[T]\nRESPAWN_TIME=%s;", "maxt"},
    {"booleans", "weapons.ddf", "WEAPONS", "[W]\nSTATES(READY)=PISG:A:1:NORMAL:READY; FREE=%s;",
     "true"},
    {"animation types", "anims.ddf", "ANIMATIONS", "[A]\nFIRST=NUKAGE1; LAST=NUKAGE3; TYPE=%s;", "flat"},
    {"colourmap specials", "colmap.ddf", "COLOURMAPS", "[C]\nLUMP=COLORMAP; SPECIAL=%s;", "flash"},
    {"level specials", "levels.ddf", "LEVELS", "[MAP01]\nEPISODE=E1; SPECIAL=%s;", "jumping"},
    {"lighting models", "levels.ddf", "LEVELS", "[MAP01]\nEPISODE=E1; LIGHTING=%s;", "flat"},
    {"stats styles", "levels.ddf", "LEVELS", "[MAP01]\nEPISODE=E1; STATS=%s;", "none"},
    {"line triggers", "lines.ddf", "LINES", "[1]\nTYPE=%s;", "walk"},
    {"line activators", "lines.ddf", "LINES", "[1]\nACTIVATORS=%s;", "player"},
    {"line keys", "lines.ddf", "LINES", "[1]\nKEYS=%s;", "blue card"},
    {"scroll directions", "lines.ddf", "LINES", "[1]\nSCROLL=%s;", "up"},
    {"scroll parts", "lines.ddf", "LINES", "[1]\nSCROLL_PARTS=%s;", "right upper"},
    {"extra floor types", "lines.ddf", "LINES", "[1]\nEXTRAFLOOR_TYPE=%s;", "thin"},
    {"extra floor controls", "lines.ddf", "LINES", "[1]\nEXTRAFLOOR_CONTROL=%s;", "remove"},
    {"teleport specials", "lines.ddf", "LINES", "[1]\nTELEPORT_SPECIAL=%s;", "rotate"},
    {"line specials", "lines.ddf", "LINES", "[1]\nSPECIAL=%s;", "must reach"},
    {"line effects", "lines.ddf", "LINES", "[1]\nLINE_EFFECT=%s;", "translucent"},
    {"sector effects", "lines.ddf", "LINES", "[1]\nSECTOR_EFFECT=%s;", "light floor"},
    {"slider types", "lines.ddf", "LINES", "[1]\nSLIDER.TYPE=%s;", "left"},
    {"sky types", "lines.ddf", "LINES", "[1]\nTILESKY.TYPE=%s;", "flat"},
    {"radius triggers", "lines.ddf", "LINES", "[1]\nRADIUS_TRIGGER=%s;", "enable tagged"},
    {"movement types", "lines.ddf", "LINES", "[1]\nFLOOR.TYPE=%s;", "move"},
    {"reference points", "lines.ddf", "LINES", "[1]\nFLOOR.DEST_REF=%s;", "floor"},
    {"light types", "sectors.ddf", "SECTORS", "[1]\nLIGHT_TYPE=%s;", "glow"},
    {"exit types", "sectors.ddf", "SECTORS", "[1]\nEXIT=%s;", "secret"},
    {"sector specials", "sectors.ddf", "SECTORS", "[1]\nSPECIAL=%s;", "swim"},
    {"music types", "playlist.ddf", "PLAYLISTS", "[1]\nMUSICINFO=%s;", "mus:lump:d_runnin",
     "nosuch:lump:d_runnin"},
    {"music info types", "playlist.ddf", "PLAYLISTS", "[1]\nMUSICINFO=%s;", "mus:lump:d_runnin",
     "mus:nosuch:d_runnin"},
};

class KeywordCaseTest : public testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordCaseTest, QuotedLowerCaseIsTheKeyword) {
  const KeywordCase& c = GetParam();
  auto read = [&](kiln_test::TestRun& t, const char* value) {
    // Adds the quotes that keep the value in lower case. The colourmap row becomes the tag line
    // <COLOURMAPS>, then [C], then LUMP=COLORMAP; SPECIAL="flash"; on the third line.
    std::string text = StringPrintf("<%s>\n", c.tag) + StringPrintf(c.entry, (std::string("\"") + value + "\"").c_str());
    return t.Read(c.file, text + "\n");
  };
  kiln_test::TestRun lower;
  EXPECT_TRUE(read(lower, c.lower)) << lower.sink.out;
  // A successful read is not enough, since an unknown keyword may give no more than a warning; the
  // output must be free of warnings as well.
  kiln_test::ExpectWarnings(lower.sink.out, {});

  // A second TestRun keeps the output of the good value apart from that of the bad one.
  kiln_test::TestRun bad;
  // A fatal error makes the read return false, which already counts as a refusal. Only when the
  // read succeeds must there be at least one warning.
  if (read(bad, c.bad)) {
    EXPECT_FALSE(kiln_test::WarningsIn(bad.sink.out).empty()) << c.bad << " is no keyword, yet nothing was said";
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, KeywordCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KeywordCase>& info) {
                           std::string name;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "attack types" becomes attack_types. The cast is needed
                           // because isalnum is undefined for negative char values.
                           for (const char* p = info.param.table; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace

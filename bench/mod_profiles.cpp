/*
 * Writes the definition files of a synthetic game, base and modification, in one of several
 * content profiles. WriteMod looks the profile up in Writers(), creates the directories and calls
 * the profile's writer. The generated profiles compute their counts and pass their own entry
 * writers to WriteGame, which walks the definition-type table once per directory and puts the
 * mix's entries, then the profile's, into each file. The real profile goes round WriteGame: it
 * cuts existing files apart with Split and repeats their entries under names from Renamed. Random
 * numbers come from generators with fixed seeds that are shared between files, so the order in
 * which files and entries are written affects the content.
 */
#include "mod_profiles.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ddf/types/definition_types.h"

namespace kiln_bench {
namespace {

// Errors leave this code as exceptions; both benchmark programs catch std::exception around
// WriteMod, print the text and end with status 1.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// A definition file by the name the definition-type table gives it: the
// generators say by these which file they write.
using Ddf = std::string_view;
// These are compared by content with the file names in the definition-type table, so each must be
// spelled exactly as there. DdfFile is what finds a mismatch.
constexpr Ddf kLanguage = "language.ldf", kSounds = "sounds.ddf", kColmap = "colmap.ddf", kAttacks = "attacks.ddf",
              kWeapons = "weapons.ddf", kThings = "things.ddf", kLines = "lines.ddf", kSectors = "sectors.ddf",
              kSwitches = "switch.ddf", kAnims = "anims.ddf", kGames = "games.ddf", kLevels = "levels.ddf",
              kPlaylists = "playlist.ddf";

// The row of the definition type that reads `file`; a name that no row has
// is a generator gone stale.
const DefinitionType& DdfFile(Ddf file) {
  // The table is searched from the start and a reference to its own row is returned, so nothing is
  // copied.
  for (const DefinitionType& type : DDF_DefinitionTypes())
    if (file == type.file_name) return type;
  // A logic_error rather than Fail's runtime_error, as the cause lies in this code and not in the
  // arguments or the disk. Handlers for std::exception catch both.
  throw std::logic_error("no definition type reads " + std::string(file));
}

// One definition file of a directory, opened for writing; with `header` it
// starts with a comment line and the file's start tag.
class File {
 public:
  // The directory must exist already, which WriteMod sees to. An existing file is emptied by the
  // open. If the open fails the constructor throws, and as the destructor does not run then, the
  // null f_ is never closed.
  File(const std::string& dir, const DefinitionType& type, bool header = true) {
    std::string path = dir + "/" + type.file_name;
    f_ = std::fopen(path.c_str(), "wb");  // the same bytes on every system
    if (!f_) Fail(path + ": " + std::strerror(errno));
    // The real profile passes false, because the text it copies brings its own start tag.
    if (header) std::fprintf(f_, "// Generated for benchmarks.\n<%s>\n\n", type.start_tag);
  }
  // Closing writes out what is still buffered, so the file is complete on disk only once its File
  // has gone out of scope.
  ~File() { std::fclose(f_); }
  // A copy would hold the same stream and close it a second time.
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // The stream stays owned by the File; the pointer is good only while the File lives and must not
  // be closed by the caller.
  std::FILE* get() const { return f_; }

 private:
  std::FILE* f_;
};

// A small deterministic generator (the same sequence on every system).
struct Random {
  // The whole state, set to the seed at the start. Passing a Random by value would make the copy
  // repeat the same numbers, so the writers take it by reference.
  uint64_t state;
  // Gives a number from 0 to bound - 1. The bound must not be 0, as it is a divisor. A bound of 1
  // gives 0 but still moves the state on.
  unsigned Next(unsigned bound) {
    // The unsigned product and sum wrap at 2^64, which is the modulus of this linear congruential
    // generator.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat after short periods, so the lower 33 are dropped and
    // the remaining 31 are reduced to the bound.
    return static_cast<unsigned>((state >> 33) % bound);
  }
};

// Wraps after 26 letters: 0 gives A, 25 gives Z, 27 gives B. The number must not be negative, or
// the result is no letter.
char Letter(int i) { return static_cast<char>('A' + i % 26); }

// A prefix followed by a number (one place for the joining, which also
// keeps GCC's string-overlap warning quiet).
std::string Numbered(const char* prefix, long n) {
  // For example, "ITEM" and 9 give "ITEM9"; an empty prefix gives just the number, which Renamed
  // relies on.
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// A four-letter sprite name for object i: two letters of its own kind.
std::string Sprite(const char* kind, int i) {
  // With kind "ST", object 30 gets E (30 % 26 = 4) and B (30 / 26 = 1), so "STEB". The names
  // repeat after 676 objects.
  std::string s(kind);
  s += Letter(i);
  s += Letter(i / 26);
  return s;
}

// ---------------------------------------------------------------------------
// The mix: things with full state sets and attacks, attacks with inline
// objects, sounds named everywhere, weapons, line and sector types, levels.
// One unit is about one thing, one attack, two sounds, one line type and
// half a sector type; the modification redefines a quarter of the base
// entries and adds an eighth more. The other profiles reuse these writers
// for the files they do not stress.

const char* const kBuiltinSounds[] = {"swtchn", "tink",   "radio",  "oof",    "pstop",  "stnmov", "pistol",
                                      "swtchx", "jpmove", "jpidle", "jprise", "jpdown", "jpflow"};

// Writes SND<first> up to SND<first + count - 1>. The builtins are written for the base alone;
// Switches and Games name two of them, SWTCHN and PISTOL.
void Sounds(std::FILE* f, int first, int count, bool builtins) {
  if (builtins)
    for (const char* name : kBuiltinSounds) std::fprintf(f, "[%s]\nLUMP_NAME=\"DS%s\";\n\n", name, name);
  // The remainder keeps the lump name to "DS" and seven digits, nine characters in all. Priorities
  // run from 60 to 159 and volumes from 50% to 99%.
  for (int i = first; i < first + count; ++i)
    std::fprintf(f, "[SND%d]\nLUMP_NAME=\"DS%d\";\nPRIORITY=%d;\nVOLUME=%d%%;\n\n", i, i % 10000000, 60 + i % 100,
                 50 + i % 50);
}

// Each text is written once per language under the same name, GotThing<i>, which is the name that
// pickup i in Things uses for its message.
void Language(std::FILE* f, int first, int count) {
  for (const char* lang : {"ENGLISH", "GERMAN"}) {
    std::fprintf(f, "[%s]\n", lang);
    // Sections are written one language after the other, so the whole range is run through twice.
    for (int i = first; i < first + count; ++i)
      std::fprintf(f, "GotThing%d=\"%s picked up thing number %d.\";\n", i, lang[0] == 'E' ? "You" : "Du", i);
    std::fprintf(f, "\n");
  }
}

// START wraps at 32, so entries 0 and 32 differ in name alone.
void Colmaps(std::FILE* f, int first, int count) {
  for (int i = first; i < first + count; ++i)
    std::fprintf(f, "[CMAP%d]\nLUMP=\"COLORMAP\";\nSTART=%d;\nLENGTH=1;\n\n", i, i % 32);
}

// `sounds` is the number of SND entries that may be named. It must be above 0, since every sound
// reference is taken modulo it.
void Attacks(std::FILE* f, int first, int count, int sounds) {
  for (int i = first; i < first + count; ++i) {
    std::fprintf(f, "[ATK%d]\n", i);
    // Even numbers become projectiles with states of their own, odd ones become shots without
    // states, so any range of two or more has both kinds.
    if (i % 2 == 0) {
      // A projectile with its inline object.
      std::fprintf(f,
                   "ATTACKTYPE=PROJECTILE;\nDAMAGE.VAL=%d;\nDAMAGE.MAX=%d;\nATTACK_HEIGHT=32;\n"
                   "ATTEMPT_SOUND=SND%d;\nSPEED=%d;\nRADIUS=6;\nHEIGHT=8;\nPROJECTILE_SPECIAL=NOBLOCKMAP,NOGRAVITY;\n"
                   "STATES(SPAWN)=BAL%c:A:4:BRIGHT:NOTHING,BAL%c:B:4:BRIGHT:NOTHING;\n"
                   "STATES(DEATH)=BAL%c:C:6:BRIGHT:NOTHING,BAL%c:D:6:BRIGHT:NOTHING,BAL%c:E:6:BRIGHT:NOTHING,#REMOVE;\n\n",
                   5 + i % 20, 40 + i % 20, i % sounds, 10 + i % 15, Letter(i), Letter(i), Letter(i), Letter(i),
                   Letter(i));
    } else {
      // The shot varies by small remainders: attack 7 gets SHOTCOUNT 2, ACCURACY_ANGLE 12 and
      // ACCURACY_SLOPE 4.
      std::fprintf(f,
                   "ATTACKTYPE=SHOT;\nSHOTCOUNT=%d;\nDAMAGE.VAL=%d;\nDAMAGE.MAX=%d;\nACCURACY_ANGLE=%d;\n"
                   "ACCURACY_SLOPE=%d;\nATTACKRANGE=2048;\nENGAGED_SOUND=SND%d;\nATTACK_SPECIAL=FACE_TARGET;\n\n",
                   1 + i % 3, 3, 15, 5 + i % 20, 2 + i % 5, i % sounds);
    }
  }
}

// `attacks` and `sounds` must be above 0, as the references to ATK and SND entries are taken
// modulo them. They may name any entry below those counts, whatever range of weapons is written.
void Weapons(std::FILE* f, int first, int count, int attacks, int sounds) {
  static const char* const ammo[] = {"BULLETS", "SHELLS", "ROCKETS", "CELLS"};
  for (int i = first; i < first + count; ++i) {
    // One letter tells the sprites of the weapons apart (WPNA, WPFA and so on), so weapons 0 and
    // 26 share theirs.
    char l = Letter(i);
    // The %s before STATES(UP) is a whole line or nothing: weapons 0, 7, 14 and so on get
    // FREE=TRUE. The last ten arguments are all the sprite letter, one for each frame, and must
    // keep pace with the frames in the format.
    std::fprintf(f,
                 "[WPN%d]\nAMMOTYPE=%s;\nAMMOPERSHOT=%d;\nCLIPSIZE=%d;\nAUTOMATIC=%s;\nPRIORITY=%d;\nBINDKEY=%d;\n"
                 "ATTACK=ATK%d;\nSTART_SOUND=SND%d;\nKICK=0.5;\n%s"
                 "STATES(UP)=WPN%c:A:1:NORMAL:RAISE;\nSTATES(DOWN)=WPN%c:A:1:NORMAL:LOWER;\n"
                 "STATES(READY)=WPN%c:A:1:NORMAL:READY;\n"
                 "STATES(ATTACK)=WPN%c:A:4:NORMAL:NOTHING,WPN%c:B:6:NORMAL:SHOOT,WPN%c:C:4:NORMAL:NOTHING,"
                 "WPN%c:B:5:NORMAL:REFIRE;\n"
                 "STATES(FLASH)=WPF%c:A:0:BRIGHT:TRANS_SET(50%%),WPF%c:A:7:BRIGHT:LIGHT1,WPF%c:A:0:NORMAL:LIGHT0,#REMOVE;\n\n",
                 i, ammo[i % 4], 1 + i % 2, 1 + i % 8, i % 2 ? "TRUE" : "FALSE", i % 10, i % 10, i % attacks,
                 i % sounds, i % 7 == 0 ? "FREE=TRUE;\n" : "", l, l, l, l, l, l, l, l, l, l);
  }
}

// One STATES command; items starting with '#' are redirectors, the others
// get the sprite name in front.
void States(std::FILE* f, const char* label, const std::string& sprite, std::initializer_list<const char*> items) {
  // The items go out as arguments and never as a format, so a percent sign in them, as in
  // JUMP(CHASE,50%), is written single.
  std::fprintf(f, "STATES(%s)=", label);
  bool first = true;
  for (const char* item : items) {
    // The comma comes before each item but the first, so the list ends directly in the semicolon.
    if (!first) std::fputc(',', f);
    first = false;
    if (item[0] == '#')
      std::fputs(item, f);
    else
      std::fprintf(f, "%s:%s", sprite.c_str(), item);
  }
  std::fputs(";\n", f);
}

// The things that the base must define: blood, the respawn effects and the
// player.
void BaseThings(std::FILE* f) {
  // BLOOD is also what the first monsters in Things drop, so it has to be there whenever the mix's
  // things are written.
  std::fprintf(f,
               "[BLOOD]\nRADIUS=8;\nHEIGHT=8;\nSPECIAL=NOBLOCKMAP;\n"
               "STATES(SPAWN)=BLUD:C:8:NORMAL:NOTHING,BLUD:B:8:NORMAL:NOTHING,BLUD:A:8:NORMAL:NOTHING,#REMOVE;\n\n"
               "[ITEM_RESPAWN]\nSPECIAL=NOBLOCKMAP,NOGRAVITY;\n"
               "STATES(SPAWN)=IFOG:A:6:BRIGHT:NOTHING,IFOG:B:6:BRIGHT:NOTHING,#REMOVE;\n\n"
               "[RESPAWN_FLASH]\nSPECIAL=NOBLOCKMAP,NOGRAVITY;\n"
               "STATES(SPAWN)=TFOG:A:6:BRIGHT:NOTHING,TFOG:B:6:BRIGHT:NOTHING,#REMOVE;\n\n"
               "[PLAYER:1]\nPLAYER=1;\nSPAWNHEALTH=100;\nRADIUS=16;\nHEIGHT=56;\nSPEED=1;\n"
               "SPECIAL=SOLID,SHOOTABLE,DROPOFF,PICKUP,NOTELEPORT;\n"
               "INITIAL_BENEFIT=BULLETS.LIMIT(200),BULLETS(50),SHELLS.LIMIT(50);\n"
               "STATES(SPAWN)=PLAY:A:-1:NORMAL:NOTHING;\n"
               "STATES(CHASE)=PLAY:A:4:NORMAL:NOTHING,PLAY:B:4:NORMAL:NOTHING;\n"
               "STATES(PAIN)=PLAY:G:4:NORMAL:MAKEPAINSOUND;\n"
               "STATES(DEATH)=PLAY:H:10:NORMAL:NOTHING,PLAY:I:10:NORMAL:PLAYER_SCREAM,PLAY:J:-1:NORMAL:NOTHING;\n\n");
}

// The sprite of monster i.
std::string MonsterSprite(int i) { return std::string("M") + Letter(i) + Letter(i) + Letter(i / 26); }

// Writes things `first` to `first + count - 1`, every fifth a pickup and the rest monsters.
// `attacks` and `sounds` bound the entries they may name and must be above 0 when count is.
void Things(std::FILE* f, int first, int count, int attacks, int sounds, bool with_base_things, Random& rng) {
  if (with_base_things) BaseThings(f);
  for (int i = first; i < first + count; ++i) {
    char sprite = Letter(i);
    // Drawn before the kind is known, so a pickup uses up a number too. Moving this below the
    // branch would change the attacks of every later monster.
    int attack = static_cast<int>(rng.Next(static_cast<unsigned>(attacks)));
    // Pickups are 4, 9, 14 and so on. Their numbers 10000 + i then leave 4 when divided by 5,
    // while a monster's 3000 + i never does, so the two series cannot meet however many things
    // there are.
    if (i % 5 == 4) {
      // A pickup.
      std::fprintf(f,
                   "[ITEM%d:%d]\nRADIUS=20;\nHEIGHT=16;\nSPECIAL=SPECIAL,COUNT_AS_ITEM;\n"
                   "PICKUP_BENEFIT=SHELLS(%d),HEALTH(%d);\nPICKUP_MESSAGE=GotThing%d;\nPICKUP_SOUND=SND%d;\n"
                   "STATES(SPAWN)=ITM%c:A:6:NORMAL:NOTHING,ITM%c:B:6:BRIGHT:NOTHING;\n\n",
                   i, 10000 + i, 4 + i % 8, 10 + i % 20, i, i % sounds, sprite, sprite);
      continue;
    }
    // Monster 27 gets B, B and B after the M, "MBBB". Unlike the pickups' sprites, these stay
    // distinct beyond 26 things.
    std::string sp = MonsterSprite(i);
    // Monsters 0 to 3 come before the first pickup and have no ITEM to drop.
    const char* drop = "BLOOD";
    // Declared outside the branch because `drop` points into its text until the entry is printed.
    std::string item;
    if (i >= 5) {
      // The nearest pickup below i: for monster 12 it is 12 - 2 - 1 = 9, ITEM9. In a modification
      // this may lie before `first`, where the base has defined it.
      item = Numbered("ITEM", i - i % 5 - 1);
      drop = item.c_str();
    }
    // The second attack and the further sounds are the next ones along, wrapped by the count: with
    // 8 attacks, a draw of 7 gives ATK7 and ATK0.
    std::fprintf(f,
                 "[MONSTER%d:%d]\nSPAWNHEALTH=%d;\nRADIUS=%d;\nHEIGHT=56;\nMASS=%d;\nSPEED=%d;\nREACTION_TIME=8T;\n"
                 "PAINCHANCE=%d%%;\nSPECIAL=SOLID,SHOOTABLE,COUNT_AS_KILL;\nRANGE_ATTACK=ATK%d;\nCLOSE_ATTACK=ATK%d;\n"
                 "SIGHTING_SOUND=SND%d;\nDEATH_SOUND=SND%d;\nPAIN_SOUND=SND%d;\nACTIVE_SOUND=SND%d;\n"
                 "CASTORDER=%d;\nDROPITEM=%s;\n",
                 i, 3000 + i, 20 + i % 500, 16 + i % 16, 50 + i % 400, 6 + i % 10, 10 + i % 80, attack,
                 (attack + 1) % attacks, i % sounds, (i + 1) % sounds, (i + 2) % sounds, (i + 3) % sounds, i % 100, drop);
    // All state lists of an entry must follow its [MONSTER] line and come before the empty line
    // that closes it, since a list belongs to the entry it stands in.
    States(f, "IDLE", sp, {"A:10:NORMAL:LOOKOUT", "B:10:NORMAL:LOOKOUT"});
    States(f, "CHASE", sp,
           {"A:3:NORMAL:CHASE", "A:3:NORMAL:CHASE", "B:3:NORMAL:CHASE", "B:3:NORMAL:CHASE", "C:3:NORMAL:CHASE",
            "C:3:NORMAL:CHASE"});
    // The jump and the redirects below name CHASE and IDLE, which every monster defines just
    // above. Dropping either list would leave these references without a target.
    States(f, "MISSILE", sp, {"E:8:NORMAL:FACETARGET", "F:8:BRIGHT:RANGE_ATTACK", "E:8:NORMAL:JUMP(CHASE,50%)"});
    States(f, "MELEE", sp, {"E:8:NORMAL:FACETARGET", "F:6:NORMAL:CLOSE_ATTACK"});
    States(f, "PAIN", sp, {"G:3:NORMAL:NOTHING", "G:3:NORMAL:MAKEPAINSOUND", "#CHASE"});
    States(f, "DEATH", sp,
           {"H:5:NORMAL:NOTHING", "I:5:NORMAL:MAKEDEATHSOUND", "J:5:NORMAL:MAKEDEAD", "K:-1:NORMAL:NOTHING"});
    States(f, "RESPAWN", sp, {"K:5:NORMAL:NOTHING", "J:5:NORMAL:NOTHING", "#IDLE"});
    std::fputc('\n', f);
  }
}

// The three forms of entry alternate with i % 3 and the trigger with i % 4, so the first two forms
// meet all four triggers and the pattern repeats after twelve entries.
void Lines(std::FILE* f, int first, int count, int sounds) {
  static const char* const kinds[] = {"WALK", "PUSH", "SHOOT", "MANUAL"};
  // Entry names are i + 1, so the numbering starts at 1. For i = 5 the entry is [6], a scroller
  // with speed 1 + 5 % 4 = 2.
  for (int i = first; i < first + count; ++i) {
    if (i % 3 == 0)
      std::fprintf(f,
                   "[%d]\nTYPE=%s;\nACTIVATORS=PLAYER,MONSTER;\nCEILING.TYPE=MOVEWAITRETURN;\nCEILING.SPEED_UP=2;\n"
                   "CEILING.SPEED_DOWN=2;\nCEILING.DEST_REF=LOSURROUNDINGCEILING;\nCEILING.DEST_OFFSET=-4;\n"
                   "CEILING.PAUSE_TIME=150T;\nCEILING.SFX_UP=SND%d;\nCEILING.SFX_DOWN=SND%d;\n\n",
                   i + 1, kinds[i % 4], i % sounds, (i + 1) % sounds);
    else if (i % 3 == 1)
      std::fprintf(f,
                   "[%d]\nTYPE=%s;\nACTIVATORS=PLAYER;\nCOUNT=1;\nFLOOR.TYPE=MOVE;\nFLOOR.SPEED_DOWN=4;\n"
                   "FLOOR.DEST_REF=HISURROUNDINGFLOOR;\nFLOOR.SFX_DOWN=SND%d;\n\n",
                   i + 1, kinds[i % 4], i % sounds);
    else
      std::fprintf(f, "[%d]\nTYPE=WALK;\nACTIVATORS=PLAYER;\nSCROLL=LEFT;\nSCROLLING_SPEED=%d;\nLIGHT_TYPE=STROBE;\n\n",
                   i + 1, 1 + i % 4);
  }
}

// Every fourth sector type carries three more lines. The empty string in the other case leaves
// just the line feed after it, so both forms end in one empty line.
void Sectors(std::FILE* f, int first, int count) {
  for (int i = first; i < first + count; ++i)
    std::fprintf(f, "[%d]\nLIGHT_TYPE=FLASH;\nLIGHT_CHANCE=%d%%;\nLIGHT_DARKTIME=8T;\nLIGHT_BRIGHTTIME=8T;\n%s\n", i + 1,
                 5 + i % 50, i % 4 == 0 ? "SECRET=TRUE;\nDAMAGE.VAL=5;\nDAMAGE.DELAY=32T;\n" : "");
}

// Maps are numbered from 1 and padded to two digits, and each leads to the next: i = 0 writes
// MAP01 with NEXT_MAP=MAP02. All belong to the episode that Games writes.
void Levels(std::FILE* f, int first, int count) {
  for (int i = first; i < first + count; ++i)
    std::fprintf(f,
                 "[MAP%02d]\nLUMPNAME=MAP%02d;\nNAME_GRAPHIC=CWILV%02d;\nDESCRIPTION=Map%02dDesc;\nSKY_TEXTURE=SKY1;\n"
                 "MUSIC_ENTRY=%d;\nNEXT_MAP=MAP%02d;\nPARTIME=%d;\nEPISODE=BENCH_EPISODE;\n\n",
                 i + 1, i + 1, i % 100, i + 1, i % 30, i + 2, 30 + i % 300);
}

// A single entry, under the same name in base and modification, so the second redefines the first;
// `music` is what differs. It names MAP01 and MAP02, which Levels always writes for the mix's
// base, as that has at least four levels.
void Games(std::FILE* f, int music) {
  std::fprintf(f,
               "[BENCH_EPISODE]\nINTERMISSION_GRAPHIC=\"WIMAP0\";\nINTERMISSION_MUSIC=%d;\nFIRSTMAP=MAP01;\n"
               "PERCENT_SOUND=PISTOL;\nTITLE_GRAPHIC=\"TITLEPIC\",\"HELP2\";\nTITLE_TIME=170T;\n"
               "MAP=MAP01:185:164,MAP02:148:143;\nANIM=WIA00000:3:224:104,WIA00001:3:224:104,#END;\n\n",
               music);
}

// The texture numbers wrap at 1000 to keep the names short, while the entry name keeps the full
// number and stays unique.
void Anims(std::FILE* f, int first, int count) {
  for (int i = first; i < first + count; ++i)
    std::fprintf(f, "[ANIM%d]\nTYPE=FLAT;\nFIRST=NUK%dA;\nLAST=NUK%dC;\nSPEED=8T;\n\n", i, i % 1000, i % 1000);
}

// SWTCHN is one of the builtin sounds, so the base's sounds must be written with them.
void Switches(std::FILE* f, int first, int count) {
  for (int i = first; i < first + count; ++i)
    std::fprintf(f, "[SWITCH%d]\nON_TEXTURE=SW1T%d;\nOFF_TEXTURE=SW2T%d;\nON_SOUND=SWTCHN;\n\n", i, i % 1000, i % 1000);
}

// Entry numbers start at 1 and lump numbers at 0: entry [1] plays D_M0.
void Playlists(std::FILE* f, int first, int count) {
  for (int i = first; i < first + count; ++i) std::fprintf(f, "[%d]\nMUSICINFO=MUS:LUMP:\"D_M%d\";\n\n", i + 1, i);
}

// The counts of the mix at a number of units, for the base and for the
// modification (which redefines `again` entries and adds `extra`).
struct MixCounts {
  // For n = 64 this gives 128 sounds, 9 colmaps, 6 smalls, 8 levels, 16 again and 8 extra. The
  // constants in colmaps, smalls and levels keep those files from being empty at small n; they
  // stay above 0 even for n = 0.
  explicit MixCounts(int n)
      : units(n),
        sounds(2 * n),
        attacks(n),
        things(n),
        lines(n),
        colmaps(8 + n / 64),
        smalls(4 + n / 32),
        levels(4 + n / 16),
        again(n / 4),
        extra(n / 8) {}
  int units, sounds, attacks, things, lines, colmaps, smalls, levels, again, extra;
};

// The base and modification ranges of a file's entries: the modification redefines the last quarter of the base ones and adds an
// eighth more.
struct Range {
  // The entries run from `first` up to but not including end().
  int first, count;
  // A total of 100 gives 0 to 99 for the base and first = 75, count = 25 + 12 = 37 for the
  // modification: 75 to 99 again and 100 to 111 new. Each division rounds down, so below a total
  // of 4 the modification's range is empty.
  static Range Of(int total, bool mod) { return mod ? Range{total - total / 4, total / 4 + total / 8} : Range{0, total}; }
  int end() const { return first + count; }
};

// The mix's writer of each file, by the file's name; `mod` selects the
// modification's entries.
struct MixWriter {
  // Compared with the table's file name when WriteGame looks for the writer of the file it has
  // open.
  Ddf file;
  // A plain function pointer, so the lambdas in the table cannot capture and must get all they
  // need as arguments. Of the mix's writers, the things' alone draws from rng.
  void (*write)(std::FILE* f, const MixCounts& c, bool mod, Random& rng);
};

// A file whose entries are numbered in the range of the count `Total`.
template <int MixCounts::*Total, void (*Write)(std::FILE*, int first, int count)>
void InRange(std::FILE* f, const MixCounts& c, bool mod, Random&) {
  // The member pointer picks the count, for example colmaps, and Range::Of turns it into the
  // base's or the modification's share. As both are template arguments, each use is a function of
  // the type that MixWriter::write needs.
  const Range r = Range::Of(c.*Total, mod);
  Write(f, r.first, r.count);
}

// Most ranges are spelled out here instead of using InRange, because they are cut by `again` and
// `extra`, which come from the units, or need the counts of other files as bounds for their
// references.
const MixWriter kMixWriters[] = {
    {kLanguage,
     [](std::FILE* f, const MixCounts& c, bool mod, Random&) {
       // The same range as the things below, so each pickup the modification writes finds its
       // message in the modification's own language file.
       mod ? Language(f, c.things - c.again, c.again + c.extra) : Language(f, 0, c.things);
     }},
    {kSounds,
     [](std::FILE* f, const MixCounts& c, bool mod, Random&) {
       // For 64 units the modification writes sounds 112 to 135: 16 of the base's 128 again and 8
       // new. That is an eighth of the base's sounds, as there are two per unit.
       mod ? Sounds(f, c.sounds - c.again, c.again + c.extra, false) : Sounds(f, 0, c.sounds, true);
     }},
    {kColmap, InRange<&MixCounts::colmaps, Colmaps>},
    {kAttacks,
     [](std::FILE* f, const MixCounts& c, bool mod, Random&) {
       // The bound for sound references grows by `extra`, since the modification adds that many
       // sounds; its attacks may name old and new ones alike.
       mod ? Attacks(f, c.attacks - c.again, c.again + c.extra, c.sounds + c.extra)
           : Attacks(f, 0, c.attacks, c.sounds);
     }},
    {kWeapons,
     [](std::FILE* f, const MixCounts& c, bool mod, Random&) {
       // The modification starts at 0 here: it redefines the first few weapons and adds none, as 2
       // + units / 64 is always below the base's 4 + units / 16.
       mod ? Weapons(f, 0, 2 + c.units / 64, c.attacks, c.sounds)
           : Weapons(f, 0, 4 + c.units / 16, c.attacks, c.sounds);
     }},
    {kThings,
     [](std::FILE* f, const MixCounts& c, bool mod, Random& rng) {
       // Attack and sound bounds both include the modification's additions. The base things are
       // left out, being defined by the base already.
       mod ? Things(f, c.things - c.again, c.again + c.extra, c.attacks + c.extra, c.sounds + c.extra, false, rng)
           : Things(f, 0, c.things, c.attacks, c.sounds, true, rng);
     }},
    {kLines,
     [](std::FILE* f, const MixCounts& c, bool mod, Random&) {
       // The sound bound stays that of the base, so the modification's lines name no sound that it
       // adds.
       mod ? Lines(f, c.lines - c.again, c.again + c.extra, c.sounds) : Lines(f, 0, c.lines, c.sounds);
     }},
    {kSectors,
     [](std::FILE* f, const MixCounts& c, bool mod, Random&) {
       // For 64 units the base has sector types 0 to 31 and the modification writes 24 to 39.
       mod ? Sectors(f, c.units / 2 - c.again / 2, c.again / 2 + c.extra) : Sectors(f, 0, c.units / 2);
     }},
    {kSwitches, InRange<&MixCounts::smalls, Switches>},
    {kAnims, InRange<&MixCounts::smalls, Anims>},
    {kGames, [](std::FILE* f, const MixCounts&, bool mod, Random&) { Games(f, mod ? 64 : 63); }},
    {kLevels, InRange<&MixCounts::levels, Levels>},
    {kPlaylists, InRange<&MixCounts::smalls, Playlists>},
};

// Where a profile writes: the base and the modification directory.
struct Game {
  // Full paths of two directories that must exist before a writer is called.
  std::string base, mod;
  const std::string& dir(bool is_mod) const { return is_mod ? mod : base; }
};

// A profile's own writer for one file: it adds its entries after the mix's
// (the mix being written at `mix_units`, 0 for none).
using Extra = std::function<void(std::FILE*, bool mod)>;

// Writes every file of the definition-type table: for each, the mix's
// entries at `mix_units` followed by the profile's own entries of that file.
// Every file a writer names must be one of the table's.
void WriteGame(const Game& game, int mix_units, const std::vector<std::pair<Ddf, Extra>>& extras,
               const std::vector<Ddf>& cleared = {}) {
  // All names are checked before a file is opened. The loops below merely compare names, so one
  // that matches no row would otherwise be skipped without a word and its entries would be
  // missing.
  for (const MixWriter& mix : kMixWriters) DdfFile(mix.file);
  for (const auto& [which, extra] : extras) DdfFile(which);
  for (Ddf c : cleared) DdfFile(c);
  MixCounts counts(mix_units);
  // One generator serves the base and then the modification, so a further draw in a base file also
  // changes the modification's.
  Random rng{12345};
  // The base comes first. Profiles whose writers share a generator depend on this order, and on
  // that of the table, for their content.
  for (bool mod : {false, true})
    for (const DefinitionType& type : DDF_DefinitionTypes()) {
      const Ddf kind = type.file_name;
      // Opened for every row of the table, so a file that no writer has entries for still exists
      // with its start tag. It is closed at the end of each pass.
      File file(game.dir(mod), type);
      std::FILE* f = file.get();
      // Has to stand after the start tag, which File has written, and before the first entry.
      if (mod)
        for (Ddf c : cleared)
          if (c == kind) std::fputs("#CLEARALL\n\n", f);
      // The test is needed because MixCounts(0) still has some entries: Weapons would write four
      // and divide by an attack count of 0.
      if (mix_units > 0)
        for (const MixWriter& mix : kMixWriters)
          if (mix.file == kind) mix.write(f, counts, mod, rng);
      // A profile may have several writers for one file; they run in the order of the list.
      for (const auto& [which, extra] : extras)
        if (which == kind) extra(f, mod);
    }
}

// ---------------------------------------------------------------------------
// define: thousands of #DEFINEs per file; most values name one; language
// texts continued over several lines.

void DefineThings(std::FILE* f, Range r, const MixCounts& c) {
  // Shared definitions, used by many entries.
  for (int k = 0; k < 32; ++k) std::fprintf(f, "#DEFINE RADIUS%d %d\n", k, 16 + k);
  // The loop bounds match the remainders used below: RADIUS<i % 32> and SPEED<i % 10> always name
  // something defined here.
  for (int k = 0; k < 10; ++k) std::fprintf(f, "#DEFINE SPEED%d %d\n", k, 6 + k);
  // TALL and NORMALREACTION are used by every entry, so two names are looked up again and again,
  // in contrast to the names below that belong to one thing.
  std::fputs("#DEFINE TALL 56\n#DEFINE NORMALREACTION 8T\n\n", f);
  // Each thing's defines stand right before its entry, so after the first one they are found
  // between entries and not just at the top of the file.
  for (int i = r.first; i < r.end(); ++i) {
    std::string sp = MonsterSprite(i);
    // The thing's number is part of each name, which keeps the sixteen names apart from those of
    // other things. Attacks and sounds wrap at the mix's counts: with 2000 attacks, T2005SHOOT is
    // ATK5 and T2005HIT is ATK6.
    std::fprintf(f,
                 "#DEFINE T%dHEALTH %d\n#DEFINE T%dMASS %d\n#DEFINE T%dPAIN %d%%\n#DEFINE T%dSHOOT ATK%d\n"
                 "#DEFINE T%dHIT ATK%d\n#DEFINE T%dSEE SND%d\n#DEFINE T%dDIE SND%d\n#DEFINE T%dHURT SND%d\n"
                 "#DEFINE T%dLOOK1 %s:A:10:NORMAL:LOOKOUT\n#DEFINE T%dLOOK2 %s:B:10:NORMAL:LOOKOUT\n"
                 "#DEFINE T%dRUN1 %s:A:3:NORMAL:CHASE\n#DEFINE T%dRUN2 %s:B:3:NORMAL:CHASE\n"
                 "#DEFINE T%dAIM %s:E:8:NORMAL:FACETARGET\n#DEFINE T%dFIRE %s:F:8:BRIGHT:RANGE_ATTACK\n"
                 "#DEFINE T%dFALL %s:H:5:NORMAL:MAKEDEATHSOUND\n#DEFINE T%dDEAD %s:K:-1:NORMAL:NOTHING\n",
                 i, 20 + i % 500, i, 50 + i % 400, i, 10 + i % 80, i, i % c.attacks, i, (i + 1) % c.attacks, i,
                 i % c.sounds, i, (i + 1) % c.sounds, i, (i + 2) % c.sounds, i, sp.c_str(), i, sp.c_str(), i,
                 sp.c_str(), i, sp.c_str(), i, sp.c_str(), i, sp.c_str(), i, sp.c_str(), i, sp.c_str());
    // Some names are used more than once (SEE for two sounds, both RUN frames twice), and a
    // defined value can be a whole frame. The PAIN list is written out directly, so defined and
    // plain frames are mixed in one entry.
    std::fprintf(f,
                 "[DEFINED%d:%d]\nSPAWNHEALTH=T%dHEALTH;\nRADIUS=RADIUS%d;\nHEIGHT=TALL;\nMASS=T%dMASS;\n"
                 "SPEED=SPEED%d;\nREACTION_TIME=NORMALREACTION;\nPAINCHANCE=T%dPAIN;\n"
                 "SPECIAL=SOLID,SHOOTABLE,COUNT_AS_KILL;\nRANGE_ATTACK=T%dSHOOT;\nCLOSE_ATTACK=T%dHIT;\n"
                 "SIGHTING_SOUND=T%dSEE;\nDEATH_SOUND=T%dDIE;\nPAIN_SOUND=T%dHURT;\nACTIVE_SOUND=T%dSEE;\n"
                 "STATES(IDLE)=T%dLOOK1,T%dLOOK2;\nSTATES(CHASE)=T%dRUN1,T%dRUN1,T%dRUN2,T%dRUN2;\n"
                 "STATES(MISSILE)=T%dAIM,T%dFIRE,T%dAIM;\nSTATES(DEATH)=T%dFALL,T%dDEAD;\n"
                 "STATES(PAIN)=%s:G:3:NORMAL:MAKEPAINSOUND,#CHASE;\n\n",
                 i, 40000 + i, i, i % 32, i, i % 10, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, sp.c_str());
  }
}

void DefineAttacks(std::FILE* f, Range r, const MixCounts& c) {
  // Twenty names, to match the two remainders by 20 in the entries below.
  for (int k = 0; k < 20; ++k) std::fprintf(f, "#DEFINE DAMAGE%d %d\n", k, 5 + k);
  // PROJECTILE is defined as itself, so ATTACKTYPE=PROJECTILE below is a value that names a define
  // and comes out as the same word.
  std::fputs("#DEFINE PROJECTILE PROJECTILE\n#DEFINE HIGH 32\n\n", f);
  for (int i = r.first; i < r.end(); ++i) {
    char l = Letter(i);
    // Five defines go before each entry. A<i>HIT is used for both death frames, and the list still
    // ends in a plain #REMOVE.
    std::fprintf(f,
                 "#DEFINE A%dSPEED %d\n#DEFINE A%dSOUND SND%d\n#DEFINE A%dFLY1 BAL%c:A:4:BRIGHT:NOTHING\n"
                 "#DEFINE A%dFLY2 BAL%c:B:4:BRIGHT:NOTHING\n#DEFINE A%dHIT BAL%c:C:6:BRIGHT:NOTHING\n"
                 "[DEFINEDATK%d]\nATTACKTYPE=PROJECTILE;\nDAMAGE.VAL=DAMAGE%d;\nDAMAGE.MAX=DAMAGE%d;\n"
                 "ATTACK_HEIGHT=HIGH;\nATTEMPT_SOUND=A%dSOUND;\nSPEED=A%dSPEED;\nRADIUS=6;\nHEIGHT=8;\n"
                 "STATES(SPAWN)=A%dFLY1,A%dFLY2;\nSTATES(DEATH)=A%dHIT,A%dHIT,#REMOVE;\n\n",
                 i, 10 + i % 15, i, i % c.sounds, i, l, i, l, i, l, i, i % 20, (i + 7) % 20, i, i, i, i, i, i);
  }
}

// %.1s takes the first letter of the language, so text 5 is EMSG5 in English and GMSG5 in German.
// A further language must start with another letter, or its defines would clash.
void DefineLanguage(std::FILE* f, Range r) {
  for (const char* lang : {"ENGLISH", "GERMAN"}) {
    for (int i = r.first; i < r.end(); ++i) {
      // Every third text runs over three lines, each but the last ending in a backslash; the
      // others fit on one.
      if (i % 3 == 0)
        std::fprintf(f, "#DEFINE %.1sMSG%d You found a thing \\\nthat is number %d \\\nof many.\n", lang, i, i);
      else
        std::fprintf(f, "#DEFINE %.1sMSG%d You found thing %d.\n", lang, i, i);
    }
    // All defines of a language come before its section, and the German ones therefore follow the
    // English entries.
    std::fprintf(f, "[%s]\n", lang);
    for (int i = r.first; i < r.end(); ++i) std::fprintf(f, "DefinedMsg%d=%.1sMSG%d;\n", i, lang, i);
    std::fputc('\n', f);
  }
}

// With 4000 units the mix gets 1000, and 3000 things and 1500 attacks are added, the texts being
// as many as the things.
void DefineProfile(const Game& game, int units) {
  MixCounts c(units / 4);
  int things = units * 3 / 4, attacks = units * 3 / 8;
  // The lambdas hold references to locals of this function, which is sound because WriteGame calls
  // them before it returns.
  WriteGame(game, c.units,
            {{kThings, [&](std::FILE* f, bool mod) { DefineThings(f, Range::Of(things, mod), c); }},
             {kAttacks, [&](std::FILE* f, bool mod) { DefineAttacks(f, Range::Of(attacks, mod), c); }},
             {kLanguage, [&](std::FILE* f, bool mod) { DefineLanguage(f, Range::Of(things, mod)); }}});
}

// ---------------------------------------------------------------------------
// warn: obsolete commands, flags and actions, unknown commands, flags and
// code pointers, stray characters: many warnings per entry.

void NoisyThings(std::FILE* f, Range r, const MixCounts& c) {
  for (int i = r.first; i < r.end(); ++i) {
    std::string sp = Sprite("NZ", i);
    // Each entry mixes good commands with a stray character in a number, unknown commands and
    // unknown flags. NO_SUCH_FLAG takes twenty different numbers, so the same unknown names also
    // come up repeatedly.
    std::fprintf(f,
                 "[NOISY%d:%d]\nSPAWNHEALTH=5$0;\nRADIUS=20;\nGIB=TRUE;\nEXPLOD_DAMAGE=10;\n"
                 "SPECIAL=SOLID,SHOOTABLE,FLYING_FISH,NO_SUCH_FLAG%d;\nCAST_TITLE=NoisyTitle%d;\nMORPH_INTO=BLOOD;\n"
                 "SIGHTING_SOUND=SND%d;\n",
                 i, 50000 + i, i % 20, i, i % c.sounds);
    // The lists combine an unknown light level and extra fields after an action with a plain
    // frame, so good and bad items stand side by side in one command.
    States(f, "SPAWN", sp,
           {"A:5:NORMAL:VARIEDEXPDAMAGE", "B:5:DIM:LESSVISIBLE", "C:5:NORMAL:SHOOT", "D:5:NORMAL:RANDOMJUMP:0:0",
            "E:5:NORMAL:NOTHING"});
    States(f, "DEATH", sp, {"F:5:NORMAL:MOREVISIBLE", "G:5:NORMAL:ALTERTRANSLUC", "#REMOVE"});
    std::fputc('\n', f);
  }
}

// Lump names have at most nine characters, so the numbers in them wrap.
void NoisySounds(std::FILE* f, Range r) {
  // "DSN" and six digits make up the nine characters.
  for (int i = r.first; i < r.end(); ++i)
    std::fprintf(f, "[NOISY%d]\nLUMP_NAME=\"DSN%d\";\nBITS=8;\nSTEREO=1;\nVOLUME=0.5;\nECHO=2;\n\n", i, i % 1000000);
}

void NoisyAttacks(std::FILE* f, Range r) {
  for (int i = r.first; i < r.end(); ++i)
    std::fprintf(f,
                 "[NOISYATK%d]\nATTACKTYPE=SHOT;\nDAMAGE=5;\nDAMAGE_RANGE=3;\nDAMAGE_MULTI=2;\n"
                 "ATTACK_SPECIAL=NOAMMO,FACE_TARGET,SIDEWAYS;\n\n",
                 i);
}

void NoisyLines(std::FILE* f, Range r) {
  // Numbering from 1000000 keeps these clear of the mix's line types, which count up from 1, for
  // any mix of fewer than a million lines.
  for (int i = r.first; i < r.end(); ++i)
    std::fprintf(f, "[%d]\nTYPE=WALK;\nACTIVATORS=PLAYER;\nSOUND=SND1;\nLIGHT_PROBABILITY=5;\nWOBBLE=1;\n\n",
                 1000000 + i);
}

// With 4000 units the mix gets 3200, with 1600 noisy things and sounds and 800 noisy attacks and
// lines on top.
void WarnProfile(const Game& game, int units) {
  MixCounts c(units * 4 / 5);
  int noisy = units * 2 / 5;
  WriteGame(game, c.units,
            {{kThings, [&](std::FILE* f, bool mod) { NoisyThings(f, Range::Of(noisy, mod), c); }},
             {kSounds, [&](std::FILE* f, bool mod) { NoisySounds(f, Range::Of(noisy, mod)); }},
             {kAttacks, [&](std::FILE* f, bool mod) { NoisyAttacks(f, Range::Of(noisy / 2, mod)); }},
             {kLines, [&](std::FILE* f, bool mod) { NoisyLines(f, Range::Of(noisy / 2, mod)); }}});
}

// ---------------------------------------------------------------------------
// sound: thousands of sounds (half a sound per unit, and the mix's), each
// referred to many times: by name, by wildcard and, from the modification,
// after the modification has redefined them.

// A reference to sound `n` of the S sounds: by name, or with one of its
// digits replaced by '?' (which matches it and up to ten more).
std::string SoundRef(int n, unsigned how) {
  // For n = 123, `how` = 3 leaves S123 and `how` = 4 gives S1?3, as 4 % 3 digits picks the second
  // one. Position 0, the S, is never replaced. Callers pass 0 to 5, so one reference in three is
  // by full name.
  std::string name = Numbered("S", n);
  unsigned digits = static_cast<unsigned>(name.size() - 1);
  if (how % 3 != 0) name[1 + how % digits] = '?';
  return name;
}

void ManySounds(std::FILE* f, Range r) {
  // "DSS" and six digits again keep the lump name to nine characters; the entry name has the full
  // number.
  for (int i = r.first; i < r.end(); ++i)
    std::fprintf(f, "[S%d]\nLUMP_NAME=\"DSS%d\";\nPRIORITY=%d;\nVOLUME=%d%%;\nSINGULAR=%d;\n\n", i, i % 1000000,
                 10 + i % 90, 40 + i % 60, i % 7);
}

// Things that name sounds with every sound command and in their frames. The
// modification's things name the sounds the modification redefines.
void SoundThings(std::FILE* f, Range r, int sounds, bool mod, Random& rng) {
  static const char* const kCommands[] = {"SIGHTING", "DEATH",  "PAIN",   "ACTIVE", "PICKUP", "WALK",    "JUMP",
                                          "GASP",     "OOF",    "NOWAY",  "STARTCOMBAT", "LAUNCH", "AMBIENT",
                                          "OVERKILL"};
  // With 400 sounds this is 300 to 449. WriteMod's minimum of 8 units gives at least 4 sounds and
  // so a count of at least 1, which the draw below needs as its bound.
  Range redefined = Range::Of(sounds, true);
  for (int i = r.first; i < r.end(); ++i) {
    // For the base any of its sounds; for the modification one that it redefines or adds, shifted
    // up by the range's start.
    auto pick = [&] {
      unsigned k = rng.Next(static_cast<unsigned>(mod ? redefined.count : sounds));
      return (mod ? redefined.first : 0) + static_cast<int>(k);
    };
    std::fprintf(f, "[NOISEMAKER%d:%d]\nSPAWNHEALTH=%d;\nRADIUS=20;\nHEIGHT=56;\nSPECIAL=SOLID,SHOOTABLE;\n", i,
                 60000 + i, 10 + i % 90);
    // Fourteen commands, each with a reference and a wildcard choice of its own.
    for (const char* command : kCommands)
      std::fprintf(f, "%s_SOUND=%s;\n", command, SoundRef(pick(), rng.Next(6)).c_str());
    std::string sp = Sprite("SN", i);
    std::fprintf(f, "STATES(IDLE)=");
    // Frames A to F, each playing a sound; DEATH goes on with G and H.
    for (int k = 0; k < 6; ++k)
      std::fprintf(f, "%s%s:%c:4:NORMAL:PLAYSOUND(%s)", k ? "," : "", sp.c_str(), 'A' + k,
                   SoundRef(pick(), rng.Next(6)).c_str());
    std::fprintf(f, ";\nSTATES(DEATH)=%s:G:4:NORMAL:MAKEDEATHSOUND,%s:H:4:NORMAL:PLAYSOUND(%s),#REMOVE;\n\n",
                 sp.c_str(), sp.c_str(), SoundRef(pick(), rng.Next(6)).c_str());
  }
}

// References reach over all the base's sounds in both directories, unlike those of the
// modification's things.
void SoundAttacks(std::FILE* f, Range r, int sounds, Random& rng) {
  for (int i = r.first; i < r.end(); ++i)
    std::fprintf(f, "[SOUNDATK%d]\nATTACKTYPE=SHOT;\nDAMAGE.VAL=3;\nATTEMPT_SOUND=%s;\nENGAGED_SOUND=%s;\n\n", i,
                 SoundRef(static_cast<int>(rng.Next(static_cast<unsigned>(sounds))), rng.Next(6)).c_str(),
                 SoundRef(static_cast<int>(rng.Next(static_cast<unsigned>(sounds))), rng.Next(6)).c_str());
}

void SoundProfile(const Game& game, int units) {
  MixCounts c(units / 4);
  // Thousands of sounds, as a large mod has, and many references to each:
  // the size grows with the things that name them.
  int sounds = units / 2, things = units + units / 2, attacks = units / 2;
  // Shared by the attacks and the things through both directories, so whichever file comes first
  // in the table takes the first numbers.
  Random rng{777};
  WriteGame(game, c.units,
            {{kSounds, [&](std::FILE* f, bool mod) { ManySounds(f, Range::Of(sounds, mod)); }},
             {kAttacks, [&](std::FILE* f, bool mod) { SoundAttacks(f, Range::Of(attacks, mod), sounds, rng); }},
             {kThings, [&](std::FILE* f, bool mod) { SoundThings(f, Range::Of(things, mod), sounds, mod, rng); }}});
}

// ---------------------------------------------------------------------------
// state: long STATES lists, labels of the things' own, redirects to labels
// with an offset, and jumps.

constexpr int kOwnLabels = 40;

// A list of `length` frames of `sprite`, every fourth one jumping to one of
// `targets` (labels this object has) with a frame offset.
void FrameList(std::FILE* f, const std::string& label, const std::string& sprite, int length,
               const std::vector<std::string>& targets, const char* end, Random& rng) {
  // The number of actions must match the bound 6 in the draw below.
  static const char* const kActions[] = {"CHASE", "NOTHING", "FACETARGET", "MAKEACTIVESOUND", "LOOKOUT", "MEANDER"};
  std::fprintf(f, "STATES(%s)=", label.c_str());
  for (int k = 0; k < length; ++k) {
    if (k) std::fputc(',', f);
    char frame = static_cast<char>('A' + rng.Next(26));
    // BRIGHT on average once in four frames.
    const char* light = rng.Next(4) == 0 ? "BRIGHT" : "NORMAL";
    // Frames 3, 7, 11 and so on jump, so a list needs four frames to have one. `targets` must not
    // be empty. The offset is 1 to 3, which lies inside each list here, the shortest having six
    // frames; the chance is 5% to 94%.
    if (k % 4 == 3)
      std::fprintf(f, "%s:%c:%u:%s:JUMP(%s:%u,%u%%)", sprite.c_str(), frame, 1 + rng.Next(8), light,
                   targets[rng.Next(static_cast<unsigned>(targets.size()))].c_str(), 1 + rng.Next(3), 5 + rng.Next(90));
    else
      std::fprintf(f, "%s:%c:%u:%s:%s", sprite.c_str(), frame, 1 + rng.Next(8), light, kActions[rng.Next(6)]);
  }
  // A null `end` leaves the list without a closing redirect.
  if (end) std::fprintf(f, ",%s", end);
  std::fputs(";\n", f);
}

void StateThings(std::FILE* f, Range r, const MixCounts& c, Random& rng) {
  for (int i = r.first; i < r.end(); ++i) {
    std::string sp = Sprite("ST", i);
    std::fprintf(f,
                 "[STATEFUL%d:%d]\nSPAWNHEALTH=%d;\nRADIUS=20;\nHEIGHT=56;\nSPECIAL=SOLID,SHOOTABLE,COUNT_AS_KILL;\n"
                 "RANGE_ATTACK=ATK%d;\nSIGHTING_SOUND=SND%d;\n",
                 i, 70000 + i, 30 + i % 300, i % c.attacks, i % c.sounds);
    std::vector<std::string> own;
    // Steps of 7 stay below 40 for six labels, so they are always distinct: thing 10 gets L10,
    // L17, L24, L31, L38 and L5. Neighbouring things thus use different labels out of a shared
    // stock of 40.
    for (int k = 0; k < 6; ++k) own.push_back(Numbered("L", (i + 7 * k) % kOwnLabels));
    // Just labels that this thing defines below, so every jump has a target. A label added here
    // needs its FrameList call too.
    std::vector<std::string> targets = {"SPAWN", "IDLE", "CHASE", "MISSILE", "PAIN"};
    targets.insert(targets.end(), own.begin(), own.end());
    FrameList(f, "SPAWN", sp, 6, targets, nullptr, rng);
    FrameList(f, "IDLE", sp, 8, targets, nullptr, rng);
    FrameList(f, "CHASE", sp, 24, targets, "#IDLE:2", rng);
    FrameList(f, "MISSILE", sp, 12, targets, "#CHASE:3", rng);
    FrameList(f, "PAIN", sp, 6, targets, "#CHASE", rng);
    for (std::size_t k = 0; k < own.size(); ++k) {
      // The own labels form a ring, each going on to the next: for thing 10, L10 ends in #L17:1,
      // and L5 leads back with #L10:3.
      std::string to = "#" + own[(k + 1) % own.size()] + ":" + std::to_string(1 + k % 3);
      FrameList(f, own[k], sp, 10, targets, to.c_str(), rng);
    }
    FrameList(f, "DEATH", sp, 10, targets, "#REMOVE", rng);
    std::fputc('\n', f);
  }
}

void StateWeapons(std::FILE* f, Range r, const MixCounts& c, Random& rng) {
  // The eleven labels and seven actions must match the bounds 11 and 7 in the draws below.
  static const char* const kLabels[] = {"UP",        "DOWN",      "READY",     "ATTACK",    "RELOAD", "FLASH",
                                        "SECATTACK", "SECRELOAD", "SECFLASH", "CROSSHAIR", "ZOOM"};
  static const char* const kActions[] = {"NOTHING", "READY", "REFIRE", "LIGHT1", "LIGHT0", "CHECKRELOAD", "SHOOT"};
  for (int i = r.first; i < r.end(); ++i) {
    std::string sp = Sprite("SW", i);
    std::fprintf(f, "[STATEWPN%d]\nAMMOTYPE=BULLETS;\nATTACK=ATK%d;\nSECOND_ATTACK=ATK%d;\nPRIORITY=%d;\n", i,
                 i % c.attacks, (i + 1) % c.attacks, i % 10);
    // Each weapon defines all the labels, so a jump may go to any of them.
    for (const char* label : kLabels) {
      std::fprintf(f, "STATES(%s)=", label);
      // Sixteen frames, A to P; those at 4, 9 and 14 jump, to an offset of 1 to 4.
      for (int k = 0; k < 16; ++k) {
        if (k) std::fputc(',', f);
        if (k % 5 == 4)
          std::fprintf(f, "%s:%c:%u:NORMAL:JUMP(%s:%u)", sp.c_str(), static_cast<char>('A' + k), 1 + rng.Next(5),
                       kLabels[rng.Next(11)], 1 + rng.Next(4));
        else
          std::fprintf(f, "%s:%c:%u:NORMAL:%s", sp.c_str(), static_cast<char>('A' + k), 1 + rng.Next(5),
                       kActions[rng.Next(7)]);
      }
      std::fputs(";\n", f);
    }
    std::fputc('\n', f);
  }
}

// The counts are small fractions of the units because entries are large: a thing has 126 frames
// and a weapon 176. With 4000 units there are 1333 things and 125 weapons on top of a mix of 500.
void StateProfile(const Game& game, int units) {
  MixCounts c(units / 8);
  int things = units / 3, weapons = units / 32;
  Random rng{4242};
  WriteGame(game, c.units,
            {{kThings, [&](std::FILE* f, bool mod) { StateThings(f, Range::Of(things, mod), c, rng); }},
             {kWeapons, [&](std::FILE* f, bool mod) { StateWeapons(f, Range::Of(weapons, mod), c, rng); }}});
}

// ---------------------------------------------------------------------------
// text: many languages, long texts joined from several strings over several
// lines, long comments, and a modification that starts some files with
// #CLEARALL.

const char* const kLanguages[] = {"ENGLISH", "GERMAN",  "FRENCH",  "SPANISH", "ITALIAN",    "DUTCH",
                                  "SWEDISH", "FINNISH", "POLISH",  "CZECH",   "PORTUGUESE", "TURKISH"};

// The space at the end separates the last word from the first when LongText runs over the end.
const char kWords[] =
    "the quick brown fox jumps over the lazy dog while the imp watches from the ledge and the marine reloads his "
    "shotgun in the dark corridor where the acid pools glow green under flickering lights ";

// `length` characters of words starting at a place chosen by `seed`, with a
// line feed escape, an escaped quote and a split into two strings on
// separate lines along the way.
void LongText(std::FILE* f, int length, unsigned seed) {
  // Without the closing null character, which must not get into the text.
  const int words = static_cast<int>(sizeof kWords - 1);
  std::fputc('"', f);
  for (int k = 0; k < length; ++k) {
    // For a length of 60 the escapes come before character 20 and the split before character 30.
    // The split closes the string, starts a new line and opens the next string, so one value
    // consists of two.
    if (k == length / 3) std::fputs("\\n\\\"", f);
    if (k == length / 2) std::fputs("\"\n    \"", f);
    std::fputc(kWords[(seed + static_cast<unsigned>(k)) % words], f);
  }
  // An escaped quote to pair with the one written above, then the real one that ends the string.
  std::fputs("\\\"\"", f);
}

// The texts take the same GotThing names as the mix's Language, so in English and German the lower
// numbers are defined twice within the base file.
void TextLanguage(std::FILE* f, Range r, Random& rng) {
  for (const char* lang : kLanguages) {
    std::fprintf(f, "// ---------------------------------------------------------------------------\n"
                    "// %s: every text of the game, kept in the order of the English original so\n"
                    "// that translators can compare them line by line.\n"
                    "// ---------------------------------------------------------------------------\n[%s]\n",
                 lang, lang);
    for (int i = r.first; i < r.end(); ++i) {
      // A comment in nested braces before every sixteenth text. The braces must stay balanced, or
      // the texts after them would be read as comment.
      if (i % 16 == 0)
        std::fprintf(f, "{ Texts %d to %d of %s. { Reviewed. } Longer ones are split\n  over lines; keep the "
                        "quotes balanced. }\n",
                     i, i + 15, lang);
      std::fprintf(f, "GotThing%d=", i);
      // One text in eight has 600 to 899 characters, the others 40 to 119.
      LongText(f, i % 8 == 0 ? 600 + static_cast<int>(rng.Next(300)) : 40 + static_cast<int>(rng.Next(80)),
               rng.Next(1000));
      std::fputs(";  // checked\n", f);
    }
    std::fputc('\n', f);
  }
}

// With 4000 units each of the twelve languages gets 2000 texts. The list at the end names the
// files that the modification starts with #CLEARALL; of these, the language file has entries of
// this profile's own.
void TextProfile(const Game& game, int units) {
  MixCounts c(units / 4);
  int texts = units / 2;
  Random rng{99};
  WriteGame(game, c.units, {{kLanguage, [&](std::FILE* f, bool mod) { TextLanguage(f, Range::Of(texts, mod), rng); }}},
            {kLanguage, kColmap, kAnims, kSwitches, kPlaylists});
}

// ---------------------------------------------------------------------------
// real: the public definition sets, base and modification, each entry
// repeated under new names so that the proportions of the files stay those
// of the real data.

constexpr int kCorpusBytes = 566139;  // both sets, for choosing the copies

// A file that cannot be opened gives the same empty string as an empty file, and the caller treats
// the two alike. Binary mode keeps the line ends as they are.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A definition file cut into its parts: the text before the first entry
// (comments and tag), the #DEFINE lines found anywhere, and the entries,
// each from its '[' to the next entry. The cut follows the reader's states
// so that brackets in comments, strings and values are not taken for entries.
struct SplitFile {
  // Kept apart from the entries because they are written once, ahead of all copies.
  std::string head, defines;
  std::vector<std::string> entries;
};

// Goes through the text once, appending each character to the part that `into` points at. Apart
// from #DEFINE lines, which are moved to `defines`, every byte ends up in the head or in an entry.
SplitFile Split(const std::string& text) {
  enum { kBeforeTag, kInTag, kOutside, kName, kCommand, kValue, kString } state = kBeforeTag;
  SplitFile out;
  std::string* into = &out.head;
  int depth = 0;
  bool escape = false;
  for (std::size_t at = 0; at < text.size();) {
    // Tested before the state is looked at, in any case of letters and at any place. The state
    // stays as it was, so an entry with a #DEFINE inside goes on after it.
    if (strncasecmp(text.c_str() + at, "#DEFINE", 7) == 0) {
      // Up to the first line feed of a line without a backslash.
      std::size_t line = at, end;
      while ((end = text.find('\n', line)) != std::string::npos && text.find('\\', line) < end) line = end + 1;
      // Takes the line feed along; a last line without one ends with the text.
      end = end == std::string::npos ? text.size() : end + 1;
      out.defines.append(text, at, end - at);
      at = end;
      continue;
    }
    char ch = text[at];
    // Copied in one go, so that quotes, brackets and braces in the comment do not change the
    // state. The line feed is left for the next pass.
    if (depth == 0 && state != kString && ch == '/' && at + 1 < text.size() && text[at + 1] == '/') {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      into->append(text, at, end - at);
      at = end;
      continue;
    }
    // Inside a string only a backslash and a quote matter. The character after a backslash is
    // passed over, so \" does not end the string.
    if (state == kString) {
      if (escape)
        escape = false;
      else if (ch == '\\')
        escape = true;
      else if (ch == '"')
        state = kValue;
    } else if (ch == '{') {
      // Braces nest, and while depth is above 0 nothing but braces is acted on.
      ++depth;
    } else if (depth > 0) {
      if (ch == '}') --depth;
    } else if (state == kBeforeTag && ch == '<') {
      state = kInTag;
    } else if (state == kInTag && ch == '>') {
      state = kOutside;
    } else if ((state == kOutside || state == kCommand) && ch == '[') {
      // An entry can start after the tag or between commands, not in a name or value. Comments
      // that stand before an entry therefore belong to the one above and are repeated with it.
      out.entries.emplace_back();
      // Set anew for each entry, because the vector may move its elements when it grows and the
      // old pointer would dangle.
      into = &out.entries.back();
      state = kName;
    } else if (state == kName && ch == ']') {
      state = kCommand;
    } else if (state == kCommand && ch == '=') {
      state = kValue;
    } else if (state == kValue && ch == '"') {
      state = kString;
    } else if (state == kValue && ch == ';') {
      // The semicolon alone ends a value, so a value may run over lines or hold several strings.
      state = kCommand;
    }
    // Done after the switch of `into`, so that the '[' becomes the first character of its own
    // entry, as Renamed expects.
    into->push_back(ch);
    ++at;
  }
  return out;
}

// Entry `entry` (from its '[') under copy `copy` of its name: numbered
// types add copy times 100000 to the number, the others put Q<copy>_ in
// front of the name.
std::string Renamed(const std::string& entry, Ddf kind, int copy) {
  // The first copy keeps the original names, on which references in the data depend.
  if (copy == 0) return entry;
  std::size_t close = entry.find(']');
  if (close == std::string::npos) return entry;
  std::string name = entry.substr(1, close - 1);
  std::string renamed;
  if (kind == kLines || kind == kSectors || kind == kPlaylists) {
    // The third extra copy of [12] becomes [300012]. Copies cannot collide as long as the original
    // numbers stay below 100000. A name without digits is left as it is.
    std::size_t digits = name.find_first_of("0123456789");
    if (digits == std::string::npos) return entry;
    renamed = Numbered("", std::atol(name.c_str() + digits) + 100000L * copy);
  } else {
    // Copy 2 of [IMP:3001] becomes [Q2_IMP:3001]; whatever follows the name, such as a number,
    // stays.
    renamed = Numbered("Q", copy) + "_" + name;
  }
  // From the closing bracket on, the entry is unchanged, so references inside a copy still name
  // the original entries.
  return "[" + renamed + entry.substr(close);
}

void RealProfile(const Game& game, int units, const std::string& corpus) {
  if (corpus.empty()) Fail("the real profile needs the corpus (../shared/corpus or --corpus DIR)");
  // Aims at 2100 bytes per unit, rounded to the nearest whole copy: 4000 units are 8400000 bytes,
  // which gives 15. The product is taken in 64 bits, since an int would overflow at a little over
  // a million units.
  int copies = static_cast<int>((static_cast<long long>(units) * 2100 + kCorpusBytes / 2) / kCorpusBytes);
  if (copies < 1) copies = 1;
  for (bool mod : {false, true}) {
    std::string set = corpus + (mod ? "/port-3-8-things/ddf/" : "/port-1-29/ddf/");
    for (const DefinitionType& type : DDF_DefinitionTypes()) {
      std::string text = ReadWhole(set + type.file_name);
      // Every file must be there in the base set, while the modification may lack some; for those
      // no file is written.
      if (text.empty()) {
        if (!mod) Fail("cannot read " + set + type.file_name);
        continue;
      }
      SplitFile split = Split(text);
      File file(game.dir(mod), type, false);
      std::FILE* f = file.get();
      std::fwrite(split.head.data(), 1, split.head.size(), f);
      // The head may end without a line feed, and a #DEFINE must not run on behind it.
      std::fputc('\n', f);
      std::fwrite(split.defines.data(), 1, split.defines.size(), f);
      // Whole copies follow each other, so entries keep their order within a copy. Base and
      // modification use the same new names, so copy k of a modification's entry redefines copy k
      // of the base's.
      for (int copy = 0; copy < copies; ++copy)
        for (const std::string& entry : split.entries) {
          std::string out = Renamed(entry, type.file_name, copy);
          std::fwrite(out.data(), 1, out.size(), f);
        }
      std::fputc('\n', f);
    }
  }
}

void MixProfile(const Game& game, int units) { WriteGame(game, units, {}); }

struct ProfileWriter {
  ModProfile profile;
  std::function<void(const Game&, int units, const std::string& corpus)> write;
};

// Drops the corpus argument, so that writers that need none fit the type in ProfileWriter.
template <void (*Write)(const Game&, int)>
void WithoutCorpus(const Game& game, int units, const std::string&) {
  Write(game, units);
}

const std::vector<ProfileWriter>& Writers() {
  // Built on the first call. The order here is the order in which the profiles are listed and,
  // when none are named, run.
  static const std::vector<ProfileWriter> writers = {
      {{"mix", "things with full state sets, attacks, sounds, weapons, lines, sectors, levels"},
       WithoutCorpus<MixProfile>},
      {{"define", "thousands of #DEFINEs per file, most values naming one, continued lines"},
       WithoutCorpus<DefineProfile>},
      {{"warn", "obsolete and unknown commands, flags and actions: many warnings per entry"},
       WithoutCorpus<WarnProfile>},
      {{"sound", "thousands of sounds, each named many times: directly, by wildcard, after being redefined"},
       WithoutCorpus<SoundProfile>},
      {{"state", "long STATES lists, labels of their own, redirects with offsets, jumps"},
       WithoutCorpus<StateProfile>},
      {{"text", "many languages, long joined texts, long comments, #CLEARALL"}, WithoutCorpus<TextProfile>},
      {{"real", "the public definition sets, their entries repeated under new names"}, RealProfile},
  };
  return writers;
}

}  // namespace

const std::vector<ModProfile>& ModProfiles() {
  // The names and summaries are copied out once, so callers get a plain list that lasts as long as
  // the program and do not see the writers.
  static const std::vector<ModProfile> profiles = [] {
    std::vector<ModProfile> list;
    for (const ProfileWriter& w : Writers()) list.push_back(w.profile);
    return list;
  }();
  return profiles;
}

void WriteMod(const std::string& root, const std::string& profile, int units, const std::string& corpus) {
  // The profiles divide the units, by up to 8 for the mix's share, and then use the counts as
  // divisors. With fewer than 8, StateThings would divide by an attack count of 0.
  if (units < 8) units = 8;
  for (const ProfileWriter& w : Writers())
    if (profile == w.profile.name) {
      Game game{root + "/baseddf", root + "/ddf"};
      // Directories that exist already are no error, and files in them are overwritten. progs and
      // scripts stay empty here.
      for (const std::string& dir : {game.base, game.mod, root + "/progs", root + "/scripts"}) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) Fail(dir + ": " + ec.message());
      }
      return w.write(game, units, corpus);
    }
  // Reached when no name matched, before any directory has been made.
  Fail("unknown profile '" + profile + "'");
}

// Tries two places relative to the source directory and takes the first that holds the base set
// RealProfile reads. An empty result is not an error here; only the real profile refuses it.
std::string FindCorpus(const std::string& source_dir) {
  for (const char* up : {"/../shared/corpus", "/../../shared/corpus"}) {
    std::string place = source_dir + up;
    struct stat st;
    if (stat((place + "/port-1-29/ddf").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return place;
  }
  return std::string();
}

}  // namespace kiln_bench

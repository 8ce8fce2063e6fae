// Writes a synthetic game directory for benchmarks: all thirteen definition
// files in baseddf/ and ddf/, with a realistic mix of entries that reference
// each other the way real modifications do (things with full state sets and
// attacks, attacks with inline objects, sounds named everywhere, weapons,
// line and sector types, levels). The same arguments give the same files.
//
//   make_mod DIR UNITS
//
// One unit is about one thing, one attack, two sounds, one line type and half
// a sector type; the modification directory redefines a quarter of the base
// entries and adds an eighth more.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

class File {
 public:
  File(const std::string& path, const char* tag) : f_(std::fopen(path.c_str(), "w")) {
    if (!f_) {
      std::perror(path.c_str());
      std::exit(1);
    }
    std::fprintf(f_, "// Generated for benchmarks.\n<%s>\n\n", tag);
  }
  ~File() { std::fclose(f_); }
  std::FILE* get() const { return f_; }

 private:
  std::FILE* f_;
};

// A small deterministic generator (the same sequence on every system).
struct Random {
  uint64_t state;
  unsigned Next(unsigned bound) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>((state >> 33) % bound);
  }
};

const char* const kBuiltinSounds[] = {"swtchn", "tink",   "radio",  "oof",    "pstop",  "stnmov", "pistol",
                                      "swtchx", "jpmove", "jpidle", "jprise", "jpdown", "jpflow"};

void Sounds(const std::string& dir, int first, int count, bool builtins) {
  File file(dir + "/sounds.ddf", "SOUNDS");
  std::FILE* f = file.get();
  if (builtins)
    for (const char* name : kBuiltinSounds) std::fprintf(f, "[%s]\nLUMP_NAME=\"DS%s\";\n\n", name, name);
  for (int i = first; i < first + count; ++i)
    std::fprintf(f, "[SND%d]\nLUMP_NAME=\"DS%d\";\nPRIORITY=%d;\nVOLUME=%d%%;\n\n", i, i % 10000000, 60 + i % 100,
                 50 + i % 50);
}

void Language(const std::string& dir, int first, int count) {
  File file(dir + "/language.ldf", "LANGUAGES");
  std::FILE* f = file.get();
  for (const char* lang : {"ENGLISH", "GERMAN"}) {
    std::fprintf(f, "[%s]\n", lang);
    for (int i = first; i < first + count; ++i)
      std::fprintf(f, "GotThing%d=\"%s picked up thing number %d.\";\n", i, lang[0] == 'E' ? "You" : "Du", i);
    std::fprintf(f, "\n");
  }
}

void Colmaps(const std::string& dir, int first, int count) {
  File file(dir + "/colmap.ddf", "COLOURMAPS");
  for (int i = first; i < first + count; ++i)
    std::fprintf(file.get(), "[CMAP%d]\nLUMP=\"COLORMAP\";\nSTART=%d;\nLENGTH=1;\n\n", i, i % 32);
}

void Attacks(const std::string& dir, int first, int count, int sounds) {
  File file(dir + "/attacks.ddf", "ATTACKS");
  std::FILE* f = file.get();
  for (int i = first; i < first + count; ++i) {
    std::fprintf(f, "[ATK%d]\n", i);
    if (i % 2 == 0) {
      // A projectile with its inline object.
      std::fprintf(f,
                   "ATTACKTYPE=PROJECTILE;\nDAMAGE.VAL=%d;\nDAMAGE.MAX=%d;\nATTACK_HEIGHT=32;\n"
                   "ATTEMPT_SOUND=SND%d;\nSPEED=%d;\nRADIUS=6;\nHEIGHT=8;\nPROJECTILE_SPECIAL=NOBLOCKMAP,NOGRAVITY;\n"
                   "STATES(SPAWN)=BAL%c:A:4:BRIGHT:NOTHING,BAL%c:B:4:BRIGHT:NOTHING;\n"
                   "STATES(DEATH)=BAL%c:C:6:BRIGHT:NOTHING,BAL%c:D:6:BRIGHT:NOTHING,BAL%c:E:6:BRIGHT:NOTHING,#REMOVE;\n\n",
                   5 + i % 20, 40 + i % 20, i % sounds, 10 + i % 15, 'A' + i % 26, 'A' + i % 26, 'A' + i % 26,
                   'A' + i % 26, 'A' + i % 26);
    } else {
      std::fprintf(f,
                   "ATTACKTYPE=SHOT;\nSHOTCOUNT=%d;\nDAMAGE.VAL=%d;\nDAMAGE.MAX=%d;\nACCURACY_ANGLE=%d;\n"
                   "ACCURACY_SLOPE=%d;\nATTACKRANGE=2048;\nENGAGED_SOUND=SND%d;\nATTACK_SPECIAL=FACE_TARGET;\n\n",
                   1 + i % 3, 3, 15, 5 + i % 20, 2 + i % 5, i % sounds);
    }
  }
}

void Weapons(const std::string& dir, int first, int count, int attacks, int sounds) {
  File file(dir + "/weapons.ddf", "WEAPONS");
  std::FILE* f = file.get();
  static const char* const ammo[] = {"BULLETS", "SHELLS", "ROCKETS", "CELLS"};
  for (int i = first; i < first + count; ++i) {
    std::fprintf(f,
                 "[WPN%d]\nAMMOTYPE=%s;\nAMMOPERSHOT=%d;\nCLIPSIZE=%d;\nAUTOMATIC=%s;\nPRIORITY=%d;\nBINDKEY=%d;\n"
                 "ATTACK=ATK%d;\nSTART_SOUND=SND%d;\nKICK=0.5;\n%s"
                 "STATES(UP)=WPN%c:A:1:NORMAL:RAISE;\nSTATES(DOWN)=WPN%c:A:1:NORMAL:LOWER;\n"
                 "STATES(READY)=WPN%c:A:1:NORMAL:READY;\n"
                 "STATES(ATTACK)=WPN%c:A:4:NORMAL:NOTHING,WPN%c:B:6:NORMAL:SHOOT,WPN%c:C:4:NORMAL:NOTHING,"
                 "WPN%c:B:5:NORMAL:REFIRE;\n"
                 "STATES(FLASH)=WPF%c:A:0:BRIGHT:TRANS_SET(50%%),WPF%c:A:7:BRIGHT:LIGHT1,WPF%c:A:0:NORMAL:LIGHT0,#REMOVE;\n\n",
                 i, ammo[i % 4], 1 + i % 2, 1 + i % 8, i % 2 ? "TRUE" : "FALSE", i % 10, i % 10, i % attacks,
                 i % sounds, i % 7 == 0 ? "FREE=TRUE;\n" : "", 'A' + i % 26, 'A' + i % 26, 'A' + i % 26,
                 'A' + i % 26, 'A' + i % 26, 'A' + i % 26, 'A' + i % 26, 'A' + i % 26, 'A' + i % 26, 'A' + i % 26);
  }
}

// One STATES command; items starting with '#' are redirectors, the others
// get the sprite name in front.
void States(std::FILE* f, const char* label, const std::string& sprite, std::initializer_list<const char*> items) {
  std::fprintf(f, "STATES(%s)=", label);
  bool first = true;
  for (const char* item : items) {
    if (!first) std::fputc(',', f);
    first = false;
    if (item[0] == '#')
      std::fputs(item, f);
    else
      std::fprintf(f, "%s:%s", sprite.c_str(), item);
  }
  std::fputs(";\n", f);
}

void Things(const std::string& dir, int first, int count, int attacks, int sounds, bool with_base_things,
            Random& rng) {
  File file(dir + "/things.ddf", "THINGS");
  std::FILE* f = file.get();
  if (with_base_things) {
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
  for (int i = first; i < first + count; ++i) {
    char sprite = static_cast<char>('A' + i % 26);
    int attack = static_cast<int>(rng.Next(static_cast<unsigned>(attacks)));
    if (i % 5 == 4) {
      // A pickup.
      std::fprintf(f,
                   "[ITEM%d:%d]\nRADIUS=20;\nHEIGHT=16;\nSPECIAL=SPECIAL,COUNT_AS_ITEM;\n"
                   "PICKUP_BENEFIT=SHELLS(%d),HEALTH(%d);\nPICKUP_MESSAGE=GotThing%d;\nPICKUP_SOUND=SND%d;\n"
                   "STATES(SPAWN)=ITM%c:A:6:NORMAL:NOTHING,ITM%c:B:6:BRIGHT:NOTHING;\n\n",
                   i, 10000 + i, 4 + i % 8, 10 + i % 20, i, i % sounds, sprite, sprite);
      continue;
    }
    std::string sp = std::string("M") + static_cast<char>('A' + i % 26) + sprite + static_cast<char>('A' + (i / 26) % 26);
    const char* drop = "BLOOD";
    std::string item;
    if (i >= 5) {
      item = "ITEM" + std::to_string(i - i % 5 - 1);
      drop = item.c_str();
    }
    std::fprintf(f,
                 "[MONSTER%d:%d]\nSPAWNHEALTH=%d;\nRADIUS=%d;\nHEIGHT=56;\nMASS=%d;\nSPEED=%d;\nREACTION_TIME=8T;\n"
                 "PAINCHANCE=%d%%;\nSPECIAL=SOLID,SHOOTABLE,COUNT_AS_KILL;\nRANGE_ATTACK=ATK%d;\nCLOSE_ATTACK=ATK%d;\n"
                 "SIGHTING_SOUND=SND%d;\nDEATH_SOUND=SND%d;\nPAIN_SOUND=SND%d;\nACTIVE_SOUND=SND%d;\n"
                 "CASTORDER=%d;\nDROPITEM=%s;\n",
                 i, 3000 + i, 20 + i % 500, 16 + i % 16, 50 + i % 400, 6 + i % 10, 10 + i % 80, attack,
                 (attack + 1) % attacks, i % sounds, (i + 1) % sounds, (i + 2) % sounds, (i + 3) % sounds, i % 100, drop);
    States(f, "IDLE", sp, {"A:10:NORMAL:LOOKOUT", "B:10:NORMAL:LOOKOUT"});
    States(f, "CHASE", sp,
           {"A:3:NORMAL:CHASE", "A:3:NORMAL:CHASE", "B:3:NORMAL:CHASE", "B:3:NORMAL:CHASE", "C:3:NORMAL:CHASE",
            "C:3:NORMAL:CHASE"});
    States(f, "MISSILE", sp, {"E:8:NORMAL:FACETARGET", "F:8:BRIGHT:RANGE_ATTACK", "E:8:NORMAL:JUMP(CHASE,50%)"});
    States(f, "MELEE", sp, {"E:8:NORMAL:FACETARGET", "F:6:NORMAL:CLOSE_ATTACK"});
    States(f, "PAIN", sp, {"G:3:NORMAL:NOTHING", "G:3:NORMAL:MAKEPAINSOUND", "#CHASE"});
    States(f, "DEATH", sp,
           {"H:5:NORMAL:NOTHING", "I:5:NORMAL:MAKEDEATHSOUND", "J:5:NORMAL:MAKEDEAD", "K:-1:NORMAL:NOTHING"});
    States(f, "RESPAWN", sp, {"K:5:NORMAL:NOTHING", "J:5:NORMAL:NOTHING", "#IDLE"});
    std::fputc('\n', f);
  }
}

void Lines(const std::string& dir, int first, int count, int sounds) {
  File file(dir + "/lines.ddf", "LINES");
  std::FILE* f = file.get();
  static const char* const kinds[] = {"WALK", "PUSH", "SHOOT", "MANUAL"};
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

void Sectors(const std::string& dir, int first, int count) {
  File file(dir + "/sectors.ddf", "SECTORS");
  for (int i = first; i < first + count; ++i)
    std::fprintf(file.get(), "[%d]\nLIGHT_TYPE=FLASH;\nLIGHT_CHANCE=%d%%;\nLIGHT_DARKTIME=8T;\nLIGHT_BRIGHTTIME=8T;\n%s\n",
                 i + 1, 5 + i % 50, i % 4 == 0 ? "SECRET=TRUE;\nDAMAGE.VAL=5;\nDAMAGE.DELAY=32T;\n" : "");
}

void Levels(const std::string& dir, int first, int count) {
  File file(dir + "/levels.ddf", "LEVELS");
  for (int i = first; i < first + count; ++i)
    std::fprintf(file.get(),
                 "[MAP%02d]\nLUMPNAME=MAP%02d;\nNAME_GRAPHIC=CWILV%02d;\nDESCRIPTION=Map%02dDesc;\nSKY_TEXTURE=SKY1;\n"
                 "MUSIC_ENTRY=%d;\nNEXT_MAP=MAP%02d;\nPARTIME=%d;\nEPISODE=BENCH_EPISODE;\n\n",
                 i + 1, i + 1, i % 100, i + 1, i % 30, i + 2, 30 + i % 300);
}

void Games(const std::string& dir, int music) {
  File file(dir + "/games.ddf", "GAMES");
  std::fprintf(file.get(),
               "[BENCH_EPISODE]\nINTERMISSION_GRAPHIC=\"WIMAP0\";\nINTERMISSION_MUSIC=%d;\nFIRSTMAP=MAP01;\n"
               "PERCENT_SOUND=PISTOL;\nTITLE_GRAPHIC=\"TITLEPIC\",\"HELP2\";\nTITLE_TIME=170T;\n"
               "MAP=MAP01:185:164,MAP02:148:143;\nANIM=WIA00000:3:224:104,WIA00001:3:224:104,#END;\n\n",
               music);
}

void Small(const std::string& dir, int first, int count) {
  {
    File file(dir + "/anims.ddf", "ANIMATIONS");
    for (int i = first; i < first + count; ++i)
      std::fprintf(file.get(), "[ANIM%d]\nTYPE=FLAT;\nFIRST=NUK%dA;\nLAST=NUK%dC;\nSPEED=8T;\n\n", i, i % 1000,
                   i % 1000);
  }
  {
    File file(dir + "/switch.ddf", "SWITCHES");
    for (int i = first; i < first + count; ++i)
      std::fprintf(file.get(), "[SWITCH%d]\nON_TEXTURE=SW1T%d;\nOFF_TEXTURE=SW2T%d;\nON_SOUND=SWTCHN;\n\n", i, i % 1000,
                   i % 1000);
  }
  {
    File file(dir + "/playlist.ddf", "PLAYLISTS");
    for (int i = first; i < first + count; ++i) std::fprintf(file.get(), "[%d]\nMUSICINFO=MUS:LUMP:\"D_M%d\";\n\n", i + 1, i);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_mod DIR UNITS\n");
    return 2;
  }
  std::string root = argv[1];
  int units = std::atoi(argv[2]);
  if (units < 8) units = 8;
  Random rng{12345};
  std::string base = root + "/baseddf", mod = root + "/ddf";
  mkdir(root.c_str(), 0755);
  mkdir(base.c_str(), 0755);
  mkdir(mod.c_str(), 0755);
  mkdir((root + "/progs").c_str(), 0755);
  mkdir((root + "/scripts").c_str(), 0755);

  int sounds = 2 * units, attacks = units, things = units, lines = units;
  Language(base, 0, things);
  Sounds(base, 0, sounds, true);
  int colmaps = 8 + units / 64, smalls = 4 + units / 32, levels = 4 + units / 16;
  Colmaps(base, 0, colmaps);
  Attacks(base, 0, attacks, sounds);
  Weapons(base, 0, 4 + units / 16, attacks, sounds);
  Things(base, 0, things, attacks, sounds, true, rng);
  Lines(base, 0, lines, sounds);
  Sectors(base, 0, units / 2);
  Small(base, 0, smalls);
  Games(base, 63);
  Levels(base, 0, levels);

  // The modification: a quarter of the base entries again (each moves to
  // the end of its list), plus an eighth of new ones.
  int again = units / 4, extra = units / 8;
  Language(mod, things - again, again + extra);
  Sounds(mod, sounds - again, again + extra, false);
  Attacks(mod, attacks - again, again + extra, sounds + extra);
  Weapons(mod, 0, 2 + units / 64, attacks, sounds);
  Things(mod, things - again, again + extra, attacks + extra, sounds + extra, false, rng);
  Lines(mod, lines - again, again + extra, sounds);
  Sectors(mod, units / 2 - again / 2, again / 2 + extra);
  Colmaps(mod, colmaps - colmaps / 4, colmaps / 4 + colmaps / 8);
  Small(mod, smalls - smalls / 4, smalls / 4 + smalls / 8);
  Games(mod, 64);
  Levels(mod, levels - levels / 4, levels / 4 + levels / 8);
  return 0;
}

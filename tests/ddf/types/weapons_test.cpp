/*
 * Reads short weapons.ddf texts and checks the stored weapon definitions, their state frames and
 * the exact warnings or fatal messages. Attacks and sounds that a weapon names are read into the
 * same run beforehand, because the references are resolved while the weapon is read. Weapons are
 * reached by index, which stays fixed through redefinition and #CLEARALL, and their states are
 * linked by label, with READY as the common continuation. Tables of cases cover the special flags,
 * the state labels and the frame actions. The closing test reads a real weapons file where one is
 * available.
 */
#include "ddf/types/weapons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../../kiln_test_util.h"
#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/sounds.h"

namespace {

// One frame that every weapon needs (a weapon without states is fatal).
const std::string kReady = "STATES(READY) = PISG:A:1:NORMAL:READY;\n";

// Each test starts with an empty run. Files read in the same test share it, so sounds and attacks
// read first are known to the weapons.
class WeaponsRead : public ::testing::Test {
 protected:
  bool Read(const std::string& entries) { return t.Read("weapons.ddf", "<WEAPONS>\n" + entries); }

  // An unknown name gives index -1, for which DDF_WeaponByIndex returns null. The failure is
  // recorded and an empty definition returned, so the test can finish without following a null
  // pointer. That definition is static because the caller gets a reference.
  const WeaponDef& Weapon(const char* name) {
    int index = DDF_WeaponLookup(t.run, name);
    EXPECT_GE(index, 0) << name;
    static const WeaponDef kNone{};
    const WeaponDef* w = DDF_WeaponByIndex(t.run, index);
    return w ? *w : kNone;
  }
  // Uses at(), so a wrong state number throws and fails the test instead of reading past the
  // table.
  const StateFrame& Frame(int32_t n) { return t.run.states->frames.at(static_cast<std::size_t>(n)); }
  bool Printed(const std::string& text) { return t.sink.out.find(text) != std::string::npos; }
  // Exactly these warnings, each raised on line `line` of the file in `entry`.
  void ExpectWarned(int line, const char* entry, const std::optional<std::string>& contents,
                    const std::vector<std::string>& messages) {
    kiln_test::ExpectWarnings(t.sink.out, kiln_test::WarningsAt("weapons.ddf", line, entry, contents, messages));
  }

  kiln_test::TestRun t;
};

// PLAIN shows the template and FULL sets the fields one by one. SEC_CLIPSIZE and SEC AUTOMATIC
// show that underscore and space are the same in a command name.
TEST_F(WeaponsRead, TemplateDefaultsAndCommands) {
  ASSERT_TRUE(Read("[PLAIN]\n" + kReady +
                   "[FULL]\n"
                   "AMMOTYPE = SHELLS; AMMOPERSHOT = 2; CLIPSIZE = 8; AUTOMATIC = TRUE; KICK = 1.5;\n"
                   "SEC_AMMOTYPE = CELLS; SEC AMMOPERSHOT = 40; SEC_CLIPSIZE = 0; SEC AUTOMATIC = TRUE;\n"
                   "FREE = TRUE; BINDKEY = 3; PRIORITY = 7; DANGEROUS = TRUE; NOTHRUST = TRUE; FEEDBACK = TRUE;\n"
                   "ZOOM_FOV = 30; REFIRE INACCURATE = TRUE; SHOW_CLIP = TRUE; BOBBING = 50%; SWAYING = 25%;\n" +
                   kReady))
      << t.sink.out;

  const WeaponDef& plain = Weapon("PLAIN");
  EXPECT_EQ(plain.attack, nullptr);
  // -1 means none for the ammo types, the upgraded weapon and the key, as 0 is a valid index: the
  // upgrade test below gets 0 for FIST.
  EXPECT_EQ(plain.ammo_type, -1);
  EXPECT_EQ(plain.ammo_per_shot, 0);
  EXPECT_EQ(plain.clip_size, 1);
  EXPECT_EQ(plain.second_ammo_type, -1);
  EXPECT_EQ(plain.second_clip_size, 1);
  EXPECT_EQ(plain.upgraded_weapon, -1);
  EXPECT_EQ(plain.bind_key, -1);
  EXPECT_EQ(plain.priority, 0);
  EXPECT_EQ(plain.specials, 0u);
  EXPECT_FLOAT_EQ(plain.bobbing, 1.0f);
  EXPECT_FLOAT_EQ(plain.swaying, 1.0f);
  EXPECT_EQ(plain.number, 0);

  const WeaponDef& full = Weapon("FULL");
  EXPECT_EQ(full.ammo_type, 1);
  EXPECT_EQ(full.ammo_per_shot, 2);
  EXPECT_EQ(full.clip_size, 8);
  EXPECT_EQ(full.automatic, 1);
  EXPECT_FLOAT_EQ(full.kick, 1.5f);
  EXPECT_EQ(full.second_ammo_type, 3);
  EXPECT_EQ(full.second_ammo_per_shot, 40);
  // A written 0 is kept and is not replaced by the default clip size of 1.
  EXPECT_EQ(full.second_clip_size, 0);
  EXPECT_EQ(full.second_automatic, 1);
  EXPECT_EQ(full.free, 1);
  EXPECT_EQ(full.bind_key, 3);
  EXPECT_EQ(full.priority, 7);
  EXPECT_EQ(full.dangerous, 1);
  EXPECT_EQ(full.no_thrust, 1);
  EXPECT_EQ(full.feedback, 1);
  EXPECT_EQ(full.zoom_fov, DegreesToAngle(30.0f));
  EXPECT_EQ(full.refire_inaccurate, 1);
  EXPECT_EQ(full.show_clip, 1);
  // Percentages are stored as fractions, 50% as 0.5.
  EXPECT_FLOAT_EQ(full.bobbing, 0.5f);
  EXPECT_FLOAT_EQ(full.swaying, 0.25f);
  // An unknown spelling would have left a warning, so this confirms that the commands of FULL were
  // recognised.
  kiln_test::ExpectWarnings(t.sink.out, {});
}

// An unknown attack is only a warning, both in a command and as an action's argument: the field
// stays null and the frame has no parameter. An unknown sound, in the next test, is fatal.
TEST_F(WeaponsRead, AttackReferencesResolveWhileReading) {
  ASSERT_TRUE(t.Read("attacks.ddf",
                     "<ATTACKS>\n[PLAYER_PUNCH] ATTACKTYPE=CLOSECOMBAT;\n[CASING] ATTACKTYPE=SPRAY;\n"))
      << t.sink.out;
  ASSERT_TRUE(
      Read("[FIST]\nATTACK = PLAYER_PUNCH; SECOND_ATTACK = PLAYER_KICK; EJECT_ATTACK = CASING;\n"
           "STATES(READY) = FSTG:A:1:NORMAL:SHOOT(PLAYER_PUNCH), FSTG:A:1:NORMAL:EJECT(PLAYER_KICK);\n"))
      << t.sink.out;
  const WeaponDef& fist = Weapon("FIST");
  // The pointer is looked up once and compared with the command's field and the frame's argument,
  // so both must lead to the same attack object.
  AttackDef* punch = DDF_AttackLookup(t.run, "PLAYER_PUNCH");
  ASSERT_NE(punch, nullptr);
  EXPECT_EQ(fist.attack, punch);
  EXPECT_EQ(fist.second_attack, nullptr);
  EXPECT_EQ(fist.eject_attack, DDF_AttackLookup(t.run, "CASING"));
  EXPECT_EQ(Frame(fist.first_state).action_param.attack(), punch);
  // The EJECT frame is the second and last of this weapon.
  EXPECT_FALSE(Frame(fist.last_state).action_param.present());
  // Once for the command, once for the frame's argument.
  kiln_test::ExpectWarnings(
      t.sink.out,
      {{"weapons.ddf", 3, "[FIST]", "ATTACK = PLAYER_PUNCH; SECOND_ATTACK = PLAYER_KICK; EJECT_ATTACK = CASING;",
        "Unknown Attack: PLAYER KICK\n"},
       {"weapons.ddf", 4, "[FIST]",
        "STATES(READY) = FSTG:A:1:NORMAL:SHOOT(PLAYER_PUNCH), FSTG:A:1:NORMAL:EJECT(PLAYER_KICK);",
        "Unknown Attack: PLAYER KICK\n"}});
}

// Fields and frame arguments must hold the same reference that a direct lookup gives, so pointers
// are compared. HIT_SOUND is not named and stays null.
TEST_F(WeaponsRead, SoundReferences) {
  ASSERT_TRUE(t.Read("sounds.ddf",
                     "<SOUNDS>\n[SAWIDL] LUMP_NAME=\"DSSAWIDL\";\n[TINK] LUMP_NAME=\"DSTINK\";\n"))
      << t.sink.out;
  ASSERT_TRUE(
      Read("[SAW]\nIDLE_SOUND = SAWIDL; START_SOUND = TINK; SOUND1 = TINK;\n"
           "STATES(READY) = SAWG:A:1:NORMAL:PLAYSOUND(SAWIDL);\n"))
      << t.sink.out;
  const WeaponDef& saw = Weapon("SAW");
  const SfxRef* idle = DDF_SfxResolve(t.run, "SAWIDL");
  EXPECT_EQ(saw.idle_sound, idle);
  EXPECT_EQ(saw.start_sound, DDF_SfxResolve(t.run, "TINK"));
  EXPECT_EQ(saw.sound1, saw.start_sound);  // obsolete, still stored
  EXPECT_EQ(saw.hit_sound, nullptr);
  EXPECT_EQ(Frame(saw.ready_state).action_param.sound(), idle);
  ExpectWarned(3, "[SAW]", "IDLE_SOUND = SAWIDL; START_SOUND = TINK; SOUND1 = TINK;",
               {"The ddf SOUND1 command is obsolete !\n"});

  // BANG is not defined in sounds.ddf. The read stops there, unlike the one with the unknown
  // attack.
  EXPECT_FALSE(Read("[LOUD]\nHIT_SOUND = BANG;\n" + kReady));
  EXPECT_TRUE(Printed("ERROR: Unknown SFX: 'BANG'")) << t.sink.out;
}

// Values are corrected when the entry is complete. A priority of -1 becomes 10 and marks the
// weapon as dangerous, and an ammo use of -3 becomes 1. NEW_STYLE shows the other side: 4 passes
// unchanged without the mark, and an ammo use of 0 is allowed.
TEST_F(WeaponsRead, EntryEndCorrections) {
  ASSERT_TRUE(Read("[OLD_STYLE]\nPRIORITY = -1; AMMOPERSHOT = -3; SEC AMMOPERSHOT = -3;\n" + kReady +
                   "[NEW_STYLE]\nPRIORITY = 4; AMMOPERSHOT = 0;\n" + kReady))
      << t.sink.out;
  const WeaponDef& old_style = Weapon("OLD STYLE");
  EXPECT_EQ(old_style.priority, 10);
  EXPECT_EQ(old_style.dangerous, 1);
  EXPECT_EQ(old_style.ammo_per_shot, 1);
  EXPECT_EQ(old_style.second_ammo_per_shot, -3);  // not checked
  // Both come when the entry ends, on the line where the next one starts.
  ExpectWarned(5, "[OLD STYLE]", std::nullopt,
               {"Bad AMMOPERSHOT value for weapon: -3\n", "Using PRIORITY=-1 in weapons.ddf is obsolete !\n"});

  const WeaponDef& new_style = Weapon("NEW STYLE");
  EXPECT_EQ(new_style.priority, 4);
  EXPECT_EQ(new_style.dangerous, 0);
  EXPECT_EQ(new_style.ammo_per_shot, 0);
}

// The whole word is looked up, so NO_BULLETS is an unknown type and not a way to switch bullets
// off. NOAMMO is a type name in its own right and gives -1.
TEST_F(WeaponsRead, AmmoTypesTakeNoPrefixes) {
  ASSERT_TRUE(Read("[W]\nAMMOTYPE = NOAMMO; SEC AMMOTYPE = SHELLS; SEC AMMOTYPE = NO_BULLETS;\n" + kReady +
                   "[V]\nAMMOTYPE = GAS; AMMOTYPE = PLASMA;\n" + kReady))
      << t.sink.out;
  EXPECT_EQ(Weapon("W").ammo_type, -1);
  EXPECT_EQ(Weapon("W").second_ammo_type, 1);  // the unknown type keeps the value
  // PLASMA is unknown as well and leaves the 7 that GAS had set.
  EXPECT_EQ(Weapon("V").ammo_type, 7);
  kiln_test::ExpectWarnings(
      t.sink.out,
      {{"weapons.ddf", 3, "[W]", "AMMOTYPE = NOAMMO; SEC AMMOTYPE = SHELLS; SEC AMMOTYPE = NO_BULLETS;",
        "Unknown Ammo type 'NO BULLETS'\n"},
       {"weapons.ddf", 6, "[V]", "AMMOTYPE = GAS; AMMOTYPE = PLASMA;", "Unknown Ammo type 'PLASMA'\n"}});
}

// One row of the keyword table. The text must fit on a single line, since it is also compared with
// the line that the warning quotes.
struct SpecialCase {
  const char* lines;
  uint32_t specials;
  const char* warning;  // nullptr: none
  // An unknown command warns once per value, so a list of two values gives 2.
  int times = 1;
};

class WeaponSpecials : public WeaponsRead, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(WeaponSpecials, KeywordForms) {
  const SpecialCase& c = GetParam();
  // The READY frame goes on the next line. It keeps the weapon valid without getting into the line
  // under test.
  ASSERT_TRUE(Read(std::string("[W]\n") + c.lines + "\n" + kReady)) << t.sink.out;
  EXPECT_EQ(Weapon("W").specials, c.specials);
  std::vector<std::string> warnings;
  if (c.warning) warnings.assign(static_cast<std::size_t>(c.times), c.warning);
  ExpectWarned(3, "[W]", c.lines, warnings);
}

// A flag can be set through SPECIAL or as a command of its own with the value TRUE, and NO_ or
// NOT_ in front clears it again. The form decides the message for a bad name: LOUD = TRUE is taken
// as a flag and reported as an unknown special, while a value other than a single TRUE makes it an
// unknown command. So SILENT_TO_MONSTERS = 1 fails although the name is right.
INSTANTIATE_TEST_SUITE_P(
    Forms, WeaponSpecials,
    ::testing::Values(SpecialCase{"SPECIAL = SILENT_TO_MONSTERS;", 0x1, nullptr},
                      SpecialCase{"SPECIAL = ENABLE_SILENT_TO_MONSTERS;", 0x1, nullptr},
                      SpecialCase{"SPECIAL = SILENT_TO_MONSTERS; SPECIAL = NO_SILENT_TO_MONSTERS;", 0x0, nullptr},
                      SpecialCase{"SILENT_TO_MONSTERS = TRUE;", 0x1, nullptr},
                      SpecialCase{"SILENT TO MONSTERS = TRUE; NOT_SILENT_TO_MONSTERS = TRUE;", 0x0, nullptr},
                      SpecialCase{"SPECIAL = USER_SILENT_TO_MONSTERS;", 0x0,
                                  "DDF_WGetSpecialFlags: Unknown Special: USER SILENT TO MONSTERS\n"},
                      SpecialCase{"LOUD = TRUE;", 0x0, "DDF_WGetSpecialFlags: Unknown Special: LOUD\n"},
                      SpecialCase{"SILENT_TO_MONSTERS = 1;", 0x0, "Unknown weapons.ddf command: SILENT TO MONSTERS\n"},
                      SpecialCase{"LOUD = FALSE, TRUE;", 0x0, "Unknown weapons.ddf command: LOUD\n", 2}));

// The name is looked up while the entry is read, in the weapons that exist by then. The indexes
// are FIST 0, CHAINSAW 1, PISTOL 2 and CHAIN GUN 3. PISTOL asks for a weapon that comes later,
// gets a warning and keeps -1, while CHAIN GUN finds PISTOL at 2.
TEST_F(WeaponsRead, UpgradesNameEarlierWeaponsOnly) {
  ASSERT_TRUE(Read("[FIST]\n" + kReady + "[CHAINSAW]\nUPGRADES = FIST;\n" + kReady +
                   "[PISTOL]\nUPGRADES = CHAIN_GUN;\n" + kReady + "[CHAIN_GUN]\nUPGRADES = PISTOL;\n" + kReady))
      << t.sink.out;
  EXPECT_EQ(Weapon("CHAINSAW").upgraded_weapon, 0);
  EXPECT_EQ(Weapon("PISTOL").upgraded_weapon, -1);
  ExpectWarned(8, "[PISTOL]", "UPGRADES = CHAIN_GUN;", {"Unknown weapon to upgrade: CHAIN GUN\n"});
  EXPECT_EQ(Weapon("CHAIN GUN").upgraded_weapon, 2);
}

// A redefinition keeps the entry's index (its class number); the new
// definition starts again from the template. #CLEARALL hides the entries
// read so far; their indexes stay taken.
TEST_F(WeaponsRead, RedefinitionKeepsTheIndex) {
  ASSERT_TRUE(Read("[FIST]\nCLIPSIZE = 5;\n" + kReady + "[PISTOL]\n" + kReady)) << t.sink.out;
  // The name matches regardless of case and the first spelling stays. SHOTGUN gets index 2
  // although it stands before the new FIST, because FIST keeps 0.
  ASSERT_TRUE(Read("[SHOTGUN]\n" + kReady + "[Fist]\nKICK = 2;\n" + kReady)) << t.sink.out;
  EXPECT_EQ(DDF_WeaponCount(t.run), 3);
  EXPECT_EQ(DDF_WeaponLookup(t.run, "FIST"), 0);
  EXPECT_EQ(DDF_WeaponLookup(t.run, "PISTOL"), 1);
  EXPECT_EQ(DDF_WeaponLookup(t.run, "SHOTGUN"), 2);
  // The clip size of 5 from the first definition is gone; only KICK was given the second time.
  EXPECT_EQ(Weapon("FIST").clip_size, 1);
  EXPECT_FLOAT_EQ(Weapon("FIST").kick, 2.0f);
  EXPECT_EQ(Weapon("FIST").name, "FIST");

  // PISTOL is hidden by now, so it is not redefined in place but added as number 3. The first live
  // index moves to 3 and the count still includes the three hidden weapons.
  ASSERT_TRUE(Read("#CLEARALL\n[PISTOL]\n" + kReady)) << t.sink.out;
  EXPECT_EQ(DDF_WeaponFirstLive(t.run), 3);
  EXPECT_EQ(DDF_WeaponCount(t.run), 4);
  EXPECT_EQ(DDF_WeaponLookup(t.run, "PISTOL"), 3);
  EXPECT_EQ(DDF_WeaponLookup(t.run, "FIST"), -1);
  // A hidden weapon can no longer be found by name but is still there by index. Indexes outside
  // the table, 4 and -1 here, give null.
  ASSERT_NE(DDF_WeaponByIndex(t.run, 0), nullptr);
  EXPECT_EQ(DDF_WeaponByIndex(t.run, 0)->name, "FIST");
  EXPECT_EQ(DDF_WeaponByIndex(t.run, 4), nullptr);
  EXPECT_EQ(DDF_WeaponByIndex(t.run, -1), nullptr);
}

// A weapon that loads no frames stops the reading, even if its other commands are fine.
TEST(WeaponsReadFatal, WeaponWithoutStates) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{"[FIST]\nCLIPSIZE = 5;\n", "ERROR: Weapon `FIST' has missing states.\n"},
                        Case{"[]\nFREE = TRUE;\n", "ERROR: Weapon `_UNNAMED_WEAPON_1' has missing states.\n"}}) {
    // With a run of its own the unnamed weapon is the first entry, hence the 1 in its name.
    kiln_test::TestRun t;
    EXPECT_FALSE(t.Read("weapons.ddf", std::string("<WEAPONS>\n") + c.text));
    EXPECT_NE(t.sink.out.find(c.message), std::string::npos) << t.sink.out;
  }
}

// Each label of the table: its destination gets the first frame of the
// command, and the last frame continues with the label's redirect.
struct LabelCase {
  const char* label;
  // A pointer to a member, applied with .* to a WeaponDef, so one test body can check a different
  // field for each row.
  int32_t WeaponBody::*field;
  const char* redirect;  // label whose first frame follows, nullptr: the null state
};

class WeaponLabels : public WeaponsRead, public ::testing::WithParamInterface<LabelCase> {};

// The label gets two frames and READY one after them, so with the first at n, the second is n + 1
// and READY is both n + 2 and the weapon's last state.
TEST_P(WeaponLabels, DestinationAndRedirect) {
  const LabelCase& c = GetParam();
  // UP, DOWN and ZOOM loop to their own first frame, READY to READY.
  ASSERT_TRUE(Read(std::string("[W]\n") + "STATES(" + c.label +
                   ") = PISG:A:1:NORMAL:NOTHING, PISG:B:2:NORMAL:NOTHING;\n" + kReady))
      << t.sink.out;
  const WeaponDef& w = Weapon("W");
  int32_t first = w.first_state;
  EXPECT_EQ(w.*c.field, first);
  EXPECT_EQ(w.last_state, first + 2);
  EXPECT_EQ(w.ready_state, first + 2);
  EXPECT_EQ(Frame(first).nextstate, first + 1);
  int32_t expected = 0;
  // A redirect to READY leads to the third frame, a label that names itself goes back to the
  // first, and no redirect leaves 0.
  if (c.redirect) expected = std::string(c.redirect) == "READY" ? first + 2 : first;
  EXPECT_EQ(Frame(first + 1).nextstate, expected);
  // Only the label's own field and READY are set.
  int set = 0;
  // READY is not in this list because the text always sets it. The sum counts the fields that are
  // not 0 and must come to 1, so a label that also writes to a second field fails.
  for (int32_t WeaponBody::*f :
       {&WeaponBody::up_state, &WeaponBody::down_state, &WeaponBody::attack_state, &WeaponBody::reload_state,
        &WeaponBody::flash_state, &WeaponBody::second_attack_state, &WeaponBody::second_reload_state,
        &WeaponBody::second_flash_state, &WeaponBody::crosshair_state, &WeaponBody::zoom_state})
    set += w.*f != 0;
  EXPECT_EQ(set, 1);
}

// UP, DOWN and ZOOM repeat themselves, the attack and reload labels return to READY, and the flash
// and crosshair labels end in state 0. SEC_ATTACK beside SECRELOAD shows that the underscore in a
// label does not matter.
INSTANTIATE_TEST_SUITE_P(Table, WeaponLabels,
                         ::testing::Values(LabelCase{"UP", &WeaponBody::up_state, "UP"},
                                           LabelCase{"DOWN", &WeaponBody::down_state, "DOWN"},
                                           LabelCase{"ATTACK", &WeaponBody::attack_state, "READY"},
                                           LabelCase{"RELOAD", &WeaponBody::reload_state, "READY"},
                                           LabelCase{"FLASH", &WeaponBody::flash_state, nullptr},
                                           LabelCase{"SEC_ATTACK", &WeaponBody::second_attack_state, "READY"},
                                           LabelCase{"SECRELOAD", &WeaponBody::second_reload_state, "READY"},
                                           LabelCase{"SECFLASH", &WeaponBody::second_flash_state, nullptr},
                                           LabelCase{"CROSSHAIR", &WeaponBody::crosshair_state, nullptr},
                                           LabelCase{"ZOOM", &WeaponBody::zoom_state, "ZOOM"}));

TEST_F(WeaponsRead, LabelOutsideTheTable) {
  // Its frames are loaded, reachable only by jumps, and end in READY.
  ASSERT_TRUE(
      Read("[ONLY_FIRE]\nSTATES(FIRE) = PISF:A:4:BRIGHT:NOTHING, #FIRE;\n"
           "[FIRE_THEN_READY]\nSTATES(FIRE) = PISF:A:4:BRIGHT:NOTHING, PISF:B:4:BRIGHT:NOTHING;\n" +
           kReady))
      << t.sink.out;
  // The frame jumps back to its own label with #FIRE, so this weapon manages without a READY
  // label.
  const WeaponDef& only = Weapon("ONLY FIRE");
  EXPECT_NE(only.first_state, 0);
  EXPECT_EQ(only.first_state, only.last_state);
  EXPECT_EQ(Frame(only.first_state).nextstate, only.first_state);
  EXPECT_EQ(Frame(only.first_state).label, std::optional<std::string>("FIRE"));
  // A label that the table does not know must leave the state fields alone.
  for (int32_t v : {only.up_state, only.down_state, only.ready_state, only.attack_state, only.reload_state,
                    only.flash_state, only.second_attack_state, only.second_reload_state, only.second_flash_state,
                    only.crosshair_state, only.zoom_state})
    EXPECT_EQ(v, 0);

  const WeaponDef& then = Weapon("FIRE THEN READY");
  EXPECT_EQ(Frame(then.first_state + 1).nextstate, then.ready_state);

  // Without an explicit jump the last FIRE frame continues with READY, and it is fatal if the
  // weapon has no such label.
  EXPECT_FALSE(Read("[NO_READY]\nSTATES(FIRE) = PISF:A:4:BRIGHT:NOTHING;\n"));
  EXPECT_TRUE(Printed("Unknown label `READY'")) << t.sink.out;
}

// A label of 64 letters is accepted. One letter more, an empty label or a missing bracket turns
// the line into an unknown command.
TEST_F(WeaponsRead, StatesCommandForms) {
  const std::string label64(64, 'L');
  ASSERT_TRUE(Read("[W]\n" + kReady + "STATES(" + label64 + ") = PISG:C:1:NORMAL:NOTHING, #READY;\n" + "STATES(" +
                   label64 +
                   "X) = PISG:D:1:NORMAL:NOTHING;\n"
                   "STATES() = PISG:E:1:NORMAL:NOTHING;\n"
                   "STATES(READY = PISG:F:1:NORMAL:NOTHING;\n"))
      << t.sink.out;
  // One frame from READY and one from the long label. The three refused commands have loaded
  // nothing.
  const WeaponDef& w = Weapon("W");
  EXPECT_EQ(w.last_state, w.first_state + 1);
  kiln_test::ExpectWarnings(
      t.sink.out,
      {{"weapons.ddf", 5, "[W]", "STATES(" + label64 + "X) = PISG:D:1:NORMAL:NOTHING;",
        "Unknown weapons.ddf command: STATES(" + label64 + "X)\n"},
       {"weapons.ddf", 6, "[W]", "STATES() = PISG:E:1:NORMAL:NOTHING;", "Unknown weapons.ddf command: STATES()\n"},
       {"weapons.ddf", 7, "[W]", "STATES(READY = PISG:F:1:NORMAL:NOTHING;", "Unknown weapons.ddf command: STATES(READY\n"}});
}

// The weapon table's calls, also for keywords that things know as well.
struct ActionCase {
  const char* action;
  EmitForm form;
  const char* call;  // nullptr: no call
  bool param;
  const char* warning;
};

class WeaponActions : public WeaponsRead, public ::testing::WithParamInterface<ActionCase> {};

// The frame is found through ready_state, so the action is checked on the state that the weapon
// really starts from.
TEST_P(WeaponActions, FrameGetsTheWeaponEmitter) {
  const ActionCase& c = GetParam();
  ASSERT_TRUE(Read(std::string("[W]\nSTATES(READY) = PISG:A:1:NORMAL:") + c.action + ";\n")) << t.sink.out;
  const StateFrame& f = Frame(Weapon("W").ready_state);
  EXPECT_EQ(f.emitter.form, c.form);
  EXPECT_STREQ(f.emitter.call ? f.emitter.call : "", c.call ? c.call : "");
  EXPECT_EQ(f.action_param.present(), c.param);
  std::vector<std::string> warnings;
  if (c.warning) warnings.push_back(c.warning);
  // Rebuilds the source line exactly as it was read, since the warning quotes it.
  ExpectWarned(3, "[W]", std::string("STATES(READY) = PISG:A:1:NORMAL:") + c.action + ";", warnings);
}

// Weapons have their own meaning for words that things use too: TRANS SET is a plain call here but
// has a form of its own for things. SHOOT and SEC_SHOOT need no argument and use the attack holder
// form. An obsolete action may still have a call, as SOUND2 does, or be dropped, as RANDOMJUMP is.
// LOOKOUT, which things know, is unknown here and leaves the frame without a call.
INSTANTIATE_TEST_SUITE_P(
    Table, WeaponActions,
    ::testing::Values(
        ActionCase{"NOTHING", EmitForm::kNone, nullptr, false, nullptr},
        ActionCase{"RAISE", EmitForm::kPlain, "A_Raise", false, nullptr},
        ActionCase{"KICK(2.5)", EmitForm::kPlain, "A_WeaponKick", true, nullptr},
        ActionCase{"SHOOT", EmitForm::kAttackHolder, "A_WeaponShoot", false, nullptr},
        ActionCase{"SEC_SHOOT", EmitForm::kAttackHolder, "A_WeaponShootSA", false, nullptr},
        ActionCase{"KILLSOUND", EmitForm::kPlain, "A_WeaponKillSound", false, nullptr},
        ActionCase{"JUMP(READY,50%)", EmitForm::kJump, "A_WeaponJump", true, nullptr},
        ActionCase{"RTS_ENABLE_TAGGED(3)", EmitForm::kPlain, "A_WeaponEnableRadTrig", true, nullptr},
        ActionCase{"TRANS SET(50%)", EmitForm::kPlain, "A_WeaponTransSet", true, nullptr},
        ActionCase{"SEC CHECKRELOAD", EmitForm::kPlain, "A_CheckReloadSA", false, nullptr},
        ActionCase{"SOUND2", EmitForm::kPlain, "A_SFXWeapon2", false, "The ddf SOUND2 action is obsolete !\n"},
        ActionCase{"RANDOMJUMP", EmitForm::kNone, nullptr, false, "The ddf RANDOMJUMP action is obsolete !\n"},
        ActionCase{"LOOKOUT", EmitForm::kNone, nullptr, false, "Unknown code pointer: LOOKOUT\n"}));

}  // namespace

namespace {

// The real weapons file, read after the real sounds and attacks it names.
TEST(WeaponsCorpus, RealWeaponsReadCleanly) {
  const std::string dir = kiln_test::CorpusDir("port-1-29/ddf");
  if (dir.empty()) GTEST_SKIP() << "no corpus";
  kiln_test::TestRun t;
  t.run.ddf_dir = dir;
  // Sounds come first, then attacks, then weapons, so that the names used by a later file are
  // already known. The output is cleared before the last read, as only the warnings of the weapons
  // file count here.
  ASSERT_NO_THROW({
    kiln_test::ReadType(t.run, "sounds.ddf");
    kiln_test::ReadType(t.run, "attacks.ddf");
    t.sink.out.clear();
    kiln_test::ReadType(t.run, "weapons.ddf");
  }) << t.sink.out;
  kiln_test::ExpectWarnings(t.sink.out, {});

  ASSERT_EQ(DDF_WeaponCount(t.run), 9);
  EXPECT_EQ(DDF_WeaponLookup(t.run, "FIST"), 1);
  int free_weapons = 0;
  const int32_t frames = static_cast<int32_t>(t.run.states->frames.size());
  for (int i = 0; i < DDF_WeaponCount(t.run); ++i) {
    const WeaponDef& w = *DDF_WeaponByIndex(t.run, i);
    // The field is 1 for a free weapon and otherwise expected to be 0, so the sum is the number of
    // free weapons.
    free_weapons += w.free;
    EXPECT_NE(w.attack, nullptr) << w.name.c_str();
    // These four states must lie within the weapon's own frames. This also rules out 0, unless the
    // weapon's range began there.
    for (int32_t s : {w.up_state, w.down_state, w.ready_state, w.attack_state}) {
      EXPECT_GE(s, w.first_state) << w.name.c_str();
      EXPECT_LE(s, w.last_state) << w.name.c_str();
    }
    // A next state may lie outside the weapon's range, as the null state 0 does, but it must exist
    // in the table.
    for (int32_t s = w.first_state; s <= w.last_state; ++s) {
      const StateFrame& f = t.run.states->frames.at(static_cast<std::size_t>(s));
      EXPECT_GE(f.nextstate, 0) << w.name.c_str() << " state " << s;
      EXPECT_LT(f.nextstate, frames) << w.name.c_str() << " state " << s;
    }
  }
  EXPECT_EQ(free_weapons, 2);
}

}  // namespace

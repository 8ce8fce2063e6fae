#include "ddf/types/sounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "driver/kiln.h"
#include "kiln_test_util.h"

namespace {

using Names = std::vector<std::string>;

const char kBuiltins[] =
    "[SWTCHN] LUMP_NAME=DSSWTCHN; [TINK] LUMP_NAME=DSTINK; [RADIO] LUMP_NAME=DSRADIO;\n"
    "[OOF] LUMP_NAME=DSOOF; [PSTOP] LUMP_NAME=DSPSTOP; [STNMOV] LUMP_NAME=DSSTNMOV;\n"
    "[PISTOL] LUMP_NAME=DSPISTOL; [SWTCHX] LUMP_NAME=DSSWTCHX; [JPMOVE] LUMP_NAME=DSJPMOVE;\n"
    "[JPIDLE] LUMP_NAME=DSJPIDLE; [JPRISE] LUMP_NAME=DSJPRISE; [JPDOWN] LUMP_NAME=DSJPDOWN;\n"
    "[JPFLOW] LUMP_NAME=DSJPFLOW;\n";

// A run with helpers for reading sounds and looking at the list.
struct SoundRun {
  // Reads a sounds.ddf made of the start tag and `entries`.
  bool Read(const std::string& entries) { return t.Read("sounds.ddf", "<SOUNDS>\n" + entries); }

  const SoundDef* Sound(const char* name) { return t.run.sounds->registry.Find(name); }

  // The names a reference designates, in its order; "!" when it is null.
  static Names RefNames(const SfxRef* ref) {
    if (!ref) return {"!"};
    Names names;
    for (const SoundDef* s : ref->sounds()) names.push_back(s->name);
    return names;
  }

  Names LiveNames() {
    Names names;
    t.run.sounds->registry.ForEachLive([&](const SoundDef* s) { names.push_back(s->name); });
    return names;
  }

  kiln_test::TestRun t;
};

class SoundsTest : public ::testing::Test, protected SoundRun {};

TEST_F(SoundsTest, FieldsDefaultsAndTheTemplate) {
  ASSERT_TRUE(Read("[PISTOL] LUMP_NAME=dspistol; PRIORITY=64; SINGULAR=0x10; VOLUME=50%;\n"
                   "  LOOP=TRUE; PRECIOUS=1; MAX_DISTANCE=2000.5;\n"
                   "[QUIET] LUMP_NAME=\"dsQuiet\";\n"))
      << t.sink.out;
  const SoundDef* p = Sound("PISTOL");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->lump_name, "DSPISTOL");
  EXPECT_EQ(p->priority, 64);
  EXPECT_EQ(p->singular, 16);
  EXPECT_EQ(p->volume, 0.5f);
  EXPECT_EQ(p->looping, 1);
  EXPECT_EQ(p->precious, 1);
  EXPECT_EQ(p->max_distance, 2000.5f);
  EXPECT_EQ(p->number, 0);

  const SoundDef* q = Sound("QUIET");
  EXPECT_STREQ(q->lump_name, "dsQuiet") << "quoted text keeps its case";
  EXPECT_EQ(q->priority, 999);
  EXPECT_EQ(q->singular, 0);
  EXPECT_EQ(q->volume, 1.0f);
  EXPECT_EQ(q->looping, 0);
  EXPECT_EQ(q->max_distance, 1600.0f);
}

TEST_F(SoundsTest, WarningsForUnknownAndObsoleteCommandsAndBareVolumes) {
  const std::string line = "[A] LUMP_NAME=DSA; PITCH=3; BITS=8; STEREO=1; VOLUME=0.5;";
  ASSERT_TRUE(Read(line + "\n")) << t.sink.out;
  std::vector<kiln_test::Warning> warnings;
  for (const char* message : {"Unknown sounds.ddf command: PITCH\n", "The ddf BITS command is obsolete !\n",
                              "The ddf STEREO command is obsolete !\n",
                              "Bad percent value '0.5': Should be a number followed by %\n"})
    warnings.push_back({"sounds.ddf", 2, "[A]", line, message});
  kiln_test::ExpectWarnings(t.sink.out, warnings);
  EXPECT_EQ(Sound("A")->volume, 0.5f);
}

TEST_F(SoundsTest, FatalEntries) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"[A] PRIORITY=5;\n[B] LUMP_NAME=DSB;\n", "Missing LUMP_NAME for sound.\n"},
      // A redefinition starts from the template: the earlier lump name is gone.
      {"[A] LUMP_NAME=DSA;\n[A] PRIORITY=5;\n", "Missing LUMP_NAME for sound.\n"},
      {"[A] LUMP_NAME=DSABCDEFGH;\n", "Name DSABCDEFGH too long (must be 9 characters or less)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SoundRun fresh;
    EXPECT_FALSE(fresh.Read(c.text));
    EXPECT_NE(fresh.t.sink.out.find(std::string("ERROR: ") + c.message), std::string::npos) << fresh.t.sink.out;
  }
}

TEST_F(SoundsTest, RedefinitionMovesToTheEndWithOnlyItsNewValues) {
  ASSERT_TRUE(Read("[ONE] LUMP_NAME=DS1; [TWO] LUMP_NAME=DS2; PRIORITY=5; LOOP=1; [THREE] LUMP_NAME=DS3;\n"));
  ASSERT_TRUE(Read("[two] LUMP_NAME=DS2B;\n"));
  EXPECT_EQ(LiveNames(), (Names{"", "ONE", "THREE", "TWO"}));
  const SoundDef* two = Sound("TWO");
  EXPECT_STREQ(two->lump_name, "DS2B");
  EXPECT_EQ(two->priority, 999);
  EXPECT_EQ(two->looping, 0);
}

TEST_F(SoundsTest, PlaceholderAndUnnamedSounds) {
  ASSERT_TRUE(Read("[] LUMP_NAME=DSX;\n[] LUMP_NAME=DSY;\n")) << t.sink.out;
  EXPECT_EQ(LiveNames(), (Names{"", "_UNNAMED_SOUND_2", "_UNNAMED_SOUND_3"}));
  const SoundDef* placeholder = nullptr;
  t.run.sounds->registry.ForEachLive([&](const SoundDef* s) {
    if (!placeholder) placeholder = s;
  });
  EXPECT_EQ(placeholder->self_ref.count(), 0);
  EXPECT_EQ(placeholder->priority, 999) << "the placeholder is a template copy";
}

TEST(SfxRef, SetKeepsTheListAndItsFirst) {
  SoundDef a, b, c;
  struct Case {
    std::vector<const SoundDef*> list;
  };
  const Case cases[] = {{{}}, {{&a}}, {{&b, &a}}, {{&c, &a, &b}}};
  for (const Case& k : cases) {
    SfxRef ref;
    ref.Set({&c, &b});  // a reference set again forgets its old list
    ref.Set(k.list);
    EXPECT_EQ(std::vector<const SoundDef*>(ref.sounds().begin(), ref.sounds().end()), k.list);
    EXPECT_EQ(ref.count(), static_cast<int>(k.list.size()));
    EXPECT_EQ(ref.first, k.list.empty() ? nullptr : k.list.front());
    const SfxRef copy = ref;  // a copy designates the same sounds, not its original's fields
    EXPECT_EQ(std::vector<const SoundDef*>(copy.sounds().begin(), copy.sounds().end()), k.list);
  }
  SfxRef one;
  one.SetOne(&a);
  EXPECT_EQ(one.count(), 1);
  EXPECT_EQ(one.sounds()[0], &a);
  one.SetOne(nullptr);
  EXPECT_EQ(one.count(), 0);
}

TEST(SfxNameCompare, EightCharactersAndWildcards) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"DSPISTOL", "dspistol", true},
      {"DSPISTOL", "DSPIST?L", true},
      {"PAIN1", "PAIN?", true},
      {"PAIN?", "PAIN1", true},
      {"PAIN", "PAIN?", true},   // '?' where the other name ends
      {"PAIN", "PAIN1", false},
      {"PAIN12", "PAIN?", false},
      {"LONGNAME12", "LONGNAMEXY", true},  // only eight characters count
      {"LONGNAM", "LONGNAME", false},
      {"", "?", true},
      {"", "?AIN", true},
      {"", "PAIN", false},
      {"", "", true},
      {"A", "B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(DDF_SfxNameCompare(c.a, c.b), c.equal);
  }
}

TEST_F(SoundsTest, ResolveByNameAndPattern) {
  ASSERT_TRUE(Read("[DSPISTOL] LUMP_NAME=A; [PAIN1] LUMP_NAME=B; [PAIN2] LUMP_NAME=C;\n"
                   "[LONGNAME12] LUMP_NAME=D; [LONGNAME] LUMP_NAME=E;\n"))
      << t.sink.out;
  struct Case {
    const char* reference;
    Names expected;  // "!" for a null reference; empty with a message for a fatal one
    const char* fatal;
  };
  const Case cases[] = {
      {"dspistol", {"DSPISTOL"}, nullptr},
      {"DSPIST?L", {"DSPISTOL"}, nullptr},
      {"DSPISTOL?", {"DSPISTOL"}, nullptr},  // the ninth character does not count
      {"PAIN?", {"PAIN2", "PAIN1"}, nullptr},
      {"Pain1", {"PAIN1"}, nullptr},
      {"LONGNAMEXYZ", {"LONGNAME", "LONGNAME12"}, nullptr},
      // A leading '?' also matches the placeholder's empty name.
      {"?AIN1", {"PAIN1", ""}, nullptr},
      {"?", {}, nullptr},
      {"", {"!"}, nullptr},
      {"PAIN", {}, "Unknown SFX: 'PAIN'\n"},
      {"UNKNOWNSOUNDNAME", {}, "Unknown SFX: 'UNKNOWNS'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    t.sink.out.clear();
    const SfxRef* ref = nullptr;
    bool fatal = false;
    try {
      ref = DDF_SfxResolve(t.run, c.reference);
    } catch (const FatalError&) {
      fatal = true;
    }
    ASSERT_EQ(fatal, c.fatal != nullptr) << t.sink.out;
    if (fatal) {
      EXPECT_NE(t.sink.out.find(std::string("ERROR: ") + c.fatal), std::string::npos) << t.sink.out;
      continue;
    }
    EXPECT_EQ(RefNames(ref), c.expected);
    EXPECT_STREQ(SfxRefName(ref), c.expected.empty() || c.expected[0] == "!" ? "" : c.expected[0].c_str());
  }
  EXPECT_EQ(DDF_SfxResolve(t.run, "PAIN1"), &Sound("PAIN1")->self_ref) << "one sound: its own reference";
}

// A reference keeps its first sound's name for the writers: for short and
// long names, and through a reference to several sounds, the name is the
// sound's whole name.
TEST_F(SoundsTest, ReferencesGiveTheWholeNameOfTheirFirstSound) {
  const std::string names[] = {"a", "b2345678901234", "c23456789012345", "d234567890123456",
                               "e2345678901234567", std::string("f") + std::string(60, 'x')};
  std::string text;
  for (const std::string& name : names) text += "[" + name + "] LUMP_NAME=X;\n";
  ASSERT_TRUE(Read(text)) << t.sink.out;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const SoundDef* sound = Sound(name.c_str());
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(SfxRefName(DDF_SfxResolve(t.run, name.c_str())), sound->name.c_str());
    EXPECT_STREQ(SfxRefName(&sound->self_ref), sound->name.c_str());
  }
  // '?' in place of the first letter matches the names that go on alike, and
  // the placeholder's empty name.
  const SfxRef* several = DDF_SfxResolve(t.run, "?2345678");
  ASSERT_EQ(RefNames(several),
            (Names{"E2345678901234567", "D234567890123456", "C23456789012345", "B2345678901234", ""}));
  EXPECT_STREQ(SfxRefName(several), "E2345678901234567");
  EXPECT_STREQ(SfxRefName(nullptr), "");
}

TEST_F(SoundsTest, ReferencesKeepNamingTheirSoundsAfterMoves) {
  ASSERT_TRUE(Read("[SHOTGUN] LUMP_NAME=A; [PISTOL] LUMP_NAME=B; [PAIN1] LUMP_NAME=C; [PAIN2] LUMP_NAME=D;\n"));
  const SfxRef* pistol = DDF_SfxResolve(t.run, "PISTOL");
  const SfxRef* pains = DDF_SfxResolve(t.run, "PAIN?");
  ASSERT_EQ(RefNames(pains), (Names{"PAIN2", "PAIN1"}));
  // Moving SHOTGUN changes PISTOL's position; moving PISTOL and PAIN2 moves them.
  ASSERT_TRUE(Read("[SHOTGUN] LUMP_NAME=A2; [PISTOL] LUMP_NAME=B2; [PAIN2] LUMP_NAME=D2;\n"));
  EXPECT_EQ(RefNames(pistol), (Names{"PISTOL"}));
  EXPECT_STREQ(SfxRefName(pistol), "PISTOL");
  EXPECT_STREQ(pistol->sounds()[0]->lump_name, "B2");
  EXPECT_EQ(RefNames(pains), (Names{"PAIN2", "PAIN1"})) << "resolved references keep their sounds";
  // New resolutions follow the new order, hashed or by pattern.
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "PAIN?")), (Names{"PAIN2", "PAIN1"}));
  ASSERT_TRUE(Read("[PAIN1] LUMP_NAME=C2;\n"));
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "PAIN?")), (Names{"PAIN1", "PAIN2"}));
}

TEST_F(SoundsTest, SameFirstEightCharactersFollowTheListOrder) {
  ASSERT_TRUE(Read("[PISTOL_A1] LUMP_NAME=A; [PISTOL_A2] LUMP_NAME=B; [PISTOL_A3] LUMP_NAME=C;\n"));
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "PISTOL A")), (Names{"PISTOL A3", "PISTOL A2", "PISTOL A1"}));
  ASSERT_TRUE(Read("[PISTOL_A2] LUMP_NAME=B;\n"));
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "pistol a")), (Names{"PISTOL A2", "PISTOL A3", "PISTOL A1"}));
}

// A sound defined after a name was resolved, twice, joins the next
// resolution of the name, with '?' or without; a redefinition reorders it.
TEST_F(SoundsTest, LaterSoundsJoinNamesResolvedBefore) {
  ASSERT_TRUE(Read("[PISTOL_A1] LUMP_NAME=A; [RIFLE] LUMP_NAME=B;\n"));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "PISTOL A")), (Names{"PISTOL A1"}));
    EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "rifle")), (Names{"RIFLE"}));
    EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "RIFL?")), (Names{"RIFLE"}));
  }
  ASSERT_TRUE(Read("[PISTOL_A2] LUMP_NAME=C; [RIFLX] LUMP_NAME=D;\n"));
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "PISTOL A")), (Names{"PISTOL A2", "PISTOL A1"}));
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "pistol a1")), (Names{"PISTOL A2", "PISTOL A1"}));
  EXPECT_EQ(DDF_SfxResolve(t.run, "RIFLE"), &Sound("RIFLE")->self_ref);
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "RIFL?")), (Names{"RIFLX", "RIFLE"}));
  ASSERT_TRUE(Read("[RIFLE] LUMP_NAME=B;\n"));
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "RIFL?")), (Names{"RIFLE", "RIFLX"}));
}

TEST_F(SoundsTest, ClearAllLeavesOnlyTheNewSounds) {
  ASSERT_TRUE(Read(kBuiltins));
  const SoundDef* base_pistol = Sound("PISTOL");
  const SfxRef* old_ref = DDF_SfxResolve(t.run, "PISTOL");
  ASSERT_TRUE(Read("// modification\n#CLEARALL\n[PISTOL] LUMP_NAME=DSPISTL2;\n[PAIN1] LUMP_NAME=DSPAIN;\n"))
      << t.sink.out;
  EXPECT_EQ(LiveNames(), (Names{"PISTOL", "PAIN1"}));
  EXPECT_NE(Sound("PISTOL"), base_pistol) << "a new entry, not the base one";
  EXPECT_STREQ(SfxRefName(old_ref), "PISTOL");
  EXPECT_STREQ(old_ref->sounds()[0]->lump_name, "DSPISTOL") << "the hidden sound is unchanged";
  EXPECT_STREQ(DDF_SfxResolve(t.run, "PISTOL")->sounds()[0]->lump_name, "DSPISTL2");
  EXPECT_EQ(RefNames(DDF_SfxResolve(t.run, "?AIN1")), (Names{"PAIN1"})) << "the placeholder is hidden too";
  EXPECT_THROW(DDF_SfxResolve(t.run, "TINK"), FatalError);
}

TEST_F(SoundsTest, CleanUpChecksTheBuiltinNamesFromTheLast) {
  struct Case {
    std::vector<std::string> left_out;
    const char* fatal;  // nullptr: the check passes
  };
  const Case cases[] = {
      {{}, nullptr},
      {{"[JPFLOW]"}, "jpflow"},
      {{"[SWTCHN]"}, "swtchn"},
      {{"[SWTCHN]", "[JPFLOW]"}, "jpflow"},
      {{"[TINK]", "[JPRISE]"}, "jprise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fatal ? c.fatal : "all present");
    SoundRun fresh;
    std::string text = kBuiltins;
    for (const std::string& entry : c.left_out) text.replace(text.find(entry), 1, "[X");
    ASSERT_TRUE(fresh.Read(text)) << fresh.t.sink.out;
    fresh.t.sink.out.clear();
    bool fatal = false;
    try {
      DDF_SoundsCleanUp(fresh.t.run);
    } catch (const FatalError&) {
      fatal = true;
    }
    EXPECT_EQ(fatal, c.fatal != nullptr);
    EXPECT_EQ(fresh.t.sink.out, c.fatal ? std::string("\n\nERROR: Unknown SFX: '") + c.fatal + "'\n" : "");
  }
}

TEST_F(SoundsTest, NoSoundsFileFailsTheCheckAtJpflow) {
  EXPECT_THROW(DDF_SoundsCleanUp(t.run), FatalError);
  EXPECT_NE(t.sink.out.find("ERROR: Unknown SFX: 'jpflow'\n"), std::string::npos);
}

// Many sounds and many references: names without '?' are found by hash.
TEST_F(SoundsTest, HundredThousandSoundsResolve) {
  constexpr int kSounds = 100000;
  std::string text;
  for (int i = 0; i < kSounds; ++i) text += StringPrintf("[S%d] LUMP_NAME=L%d;\n", i, i % 1000);
  for (int i = 0; i < kSounds; i += 2) text += StringPrintf("[S%d] LUMP_NAME=R%d;\n", i, i % 1000);
  ASSERT_TRUE(Read(text));
  for (int i = 0; i < kSounds; ++i) {
    std::string name = StringPrintf("s%d", i);
    const SfxRef* ref = DDF_SfxResolve(t.run, name.c_str());
    ASSERT_EQ(ref->count(), 1) << name;
    ASSERT_EQ(ref->sounds()[0]->lump_name[0], i % 2 == 0 ? 'R' : 'L') << name;
  }
  EXPECT_EQ(t.run.sounds->registry.LiveCount(), kSounds + 1);
}

// The index gives what the walk over the live sounds gives, for names that
// share prefixes, differ in case, run past eight characters or hold
// wildcards, also after moves, new sounds and #CLEARALL; and a reference
// designates those sounds.
TEST_F(SoundsTest, IndexedMatchesAgreeWithTheWalk) {
  std::mt19937 random(7);
  auto pick = [&](const char* alphabet, int max_length) {
    std::string text;
    int length = 1 + static_cast<int>(random() % static_cast<unsigned>(max_length));
    for (int i = 0; i < length; ++i) text.push_back(alphabet[random() % std::strlen(alphabet)]);
    return text;
  };
  auto matches = [&](auto match, const std::string& reference) {
    std::vector<const SoundDef*> found;
    match(*t.run.sounds, reference.c_str(), &found);
    Names names;
    for (const SoundDef* s : found) names.push_back(s->name);
    return names;
  };
  std::string text;
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) {
    names.push_back(pick("AB1_", 10));
    text += "[" + names.back() + "] LUMP_NAME=X;\n";
  }
  for (int i = 0; i < 100; ++i) text += "[" + names[random() % names.size()] + "] LUMP_NAME=Y;\n";
  // Three rounds: the list read above; then after redefinitions and new
  // sounds (the shapes indexed in the first round must take them in); then
  // after a #CLEARALL.
  std::string more;
  for (int i = 0; i < 100; ++i) {
    more += '[';
    more += i % 2 ? names[random() % names.size()] : pick("AB1_", 10);
    more += "] LUMP_NAME=Z;\n";
  }
  std::string cleared = "#CLEARALL\n";
  cleared += more;
  const std::string rounds[] = {text, more, cleared};
  for (const std::string& round : rounds) {
    ASSERT_TRUE(Read(round)) << t.sink.out;
    int resolved = 0, several = 0;
    for (int i = 0; i < 2000; ++i) {
      std::string reference = pick("Aab1 ?", 11);
      SCOPED_TRACE("'" + reference + "'");
      Names walked = matches(SfxMatchesByWalk, reference);
      ASSERT_EQ(matches(SfxMatches, reference), walked);
      const SfxRef* ref = nullptr;
      try {
        ref = DDF_SfxResolve(t.run, reference.c_str());
      } catch (const FatalError&) {
        EXPECT_TRUE(walked.empty());
        continue;
      }
      // The placeholder alone is designated by its own, empty reference.
      if (walked == Names{""}) walked.clear();
      ASSERT_EQ(RefNames(ref), walked);
      resolved++;
      if (walked.size() > 1) several++;
    }
    // The names were chosen so that many references match, several of them more than one sound.
    EXPECT_GT(resolved, 200);
    EXPECT_GT(several, 50);
  }
}

// Many sounds and many different names with '?': each reference costs the
// sounds it matches, not a walk over every sound (which took minutes here).
TEST_F(SoundsTest, HundredThousandWildcardReferencesResolve) {
  constexpr int kSounds = 100000;
  std::string text;
  for (int i = 0; i < kSounds; ++i) text += StringPrintf("[S%07d] LUMP_NAME=L%d;\n", i, i % 1000);
  ASSERT_TRUE(Read(text));
  for (int i = 0; i < kSounds; ++i) {
    std::string name = StringPrintf("S%06d?", i / 10);
    const SfxRef* ref = DDF_SfxResolve(t.run, name.c_str());
    ASSERT_EQ(ref->count(), 10) << name;
    ASSERT_EQ(ref->sounds()[0]->name, StringPrintf("S%06d9", i / 10)) << name;
  }
  EXPECT_EQ(DDF_SfxResolve(t.run, "S???????")->count(), kSounds);
}

// A reference parsed for another type resolves like DDF_SfxResolve.
TEST_F(SoundsTest, ParseSoundRefStoresTheReference) {
  ASSERT_TRUE(Read("[PAIN1] LUMP_NAME=A; [PAIN2] LUMP_NAME=B;\n"));
  const SfxRef* stored = nullptr;
  DDF_ParseSoundRef(t.run, "PAIN?", stored);
  EXPECT_EQ(RefNames(stored), (Names{"PAIN2", "PAIN1"}));
  DDF_ParseSoundRef(t.run, "pain1", stored);
  EXPECT_EQ(stored, &Sound("PAIN1")->self_ref);
}

// The real sounds file resolves all built-in names.
TEST(SoundsCorpus, RealSoundsFilePassesTheCheck) {
  const std::string dir = kiln_test::CorpusDir("port-1-29/ddf");
  if (dir.empty()) GTEST_SKIP() << "no corpus";
  kiln_test::TestRun t;
  t.run.ddf_dir = dir;
  kiln_test::ReadType(t.run, "sounds.ddf");
  EXPECT_NO_THROW(DDF_SoundsCleanUp(t.run)) << t.sink.out;
  EXPECT_EQ(t.run.sounds->registry.LiveCount(), 120);
}

}  // namespace

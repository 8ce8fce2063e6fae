/*
 * Reads language.ldf texts, chooses a language and checks which text a reference gives. Reading
 * fills the run's language list and sets the index of the chosen language as its entry turns up.
 * The check that follows only has to fail when no entry matched, so several tests look texts up
 * without it. A lookup starts at the chosen language, goes on through the list, wraps around to
 * its start and falls back to the reference itself. Further reads on the same run merge into the
 * list unless #CLEARALL empties it.
 */
#include "ddf/types/language.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/kiln.h"
#include "kiln_test_util.h"

namespace {

// ENGLISH has index 0 and FRENCH index 1. Each has one key the other lacks, and Got_Clip has an
// underscore to show how keys are stored.
const char kTwoLanguages[] =
    "<LANGUAGES>\n"
    "[ENGLISH]\n"
    "GotStim=\"Picked up a stimpack.\";\n"
    "Got_Clip=\"Picked up a clip.\";\n"
    "OnlyEnglish=\"english text\";\n"
    "[FRENCH]\n"
    "GotStim=\"STIMPACK\";\n"
    "OnlyFrench=\"texte\";\n";

// A run that reads language files with a chosen language.
struct LanguageRun {
  // Must be set before the first Read, because the choice is made while entries are read. With
  // nullptr the run keeps its default, ENGLISH.
  explicit LanguageRun(const char* chosen = nullptr) {
    if (chosen) t.run.language_name = chosen;
  }
  bool Read(const std::string& text) { return t.Read("language.ldf", text); }
  // Runs the language check; false when it was fatal.
  bool Check() {
    try {
      DDF_LanguageCleanUp(t.run);
    } catch (const FatalError&) {
      return false;
    }
    return true;
  }
  std::string Lookup(const char* reference) { return DDF_LanguageLookup(t.run, reference); }

  kiln_test::TestRun t;
};

TEST(Language, ChoosingTheLanguage) {
  struct Case {
    const char* chosen;  // nullptr: no -lang
    bool known;
    const char* stim;
  };
  // Language names are compared without regard to case or underscores, so both french and Fren_ch
  // choose FRENCH.
  const Case cases[] = {
      {nullptr, true, "Picked up a stimpack."},
      {"french", true, "STIMPACK"},
      {"Fren_ch", true, "STIMPACK"},
      {"ENGLISH", true, "Picked up a stimpack."},
      {"KLINGON", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen ? c.chosen : "(default)");
    LanguageRun l(c.chosen);
    ASSERT_TRUE(l.Read(kTwoLanguages)) << l.t.sink.out;
    // Drops whatever reading printed, so that the exact comparison below sees the check's message
    // alone.
    l.t.sink.out.clear();
    EXPECT_EQ(l.Check(), c.known);
    if (!c.known) {
      EXPECT_EQ(l.t.sink.out, std::string("ERROR: Unknown language: ") + c.chosen + "\n");
      // No language was chosen, and stim is nullptr here, which must not be compared with a
      // string.
      continue;
    }
    EXPECT_EQ(l.Lookup("GotStim"), c.stim);
  }
}

TEST(Language, LookupSearchesFromTheChosenLanguageAndWrapsAround) {
  LanguageRun l("SECOND");
  // Every language has Everywhere, so the answer "2" proves that the search starts at SECOND.
  // OnlyFirst is found last, after SECOND and THIRD, by wrapping around.
  ASSERT_TRUE(l.Read("<LANGUAGES>\n"
                     "[FIRST] InFirstAndThird=\"first\"; OnlyFirst=\"first only\"; Everywhere=\"1\";\n"
                     "[SECOND] Everywhere=\"2\";\n"
                     "[THIRD] InFirstAndThird=\"third\"; Everywhere=\"3\";\n"));
  ASSERT_TRUE(l.Check());
  struct Case {
    const char* reference;
    const char* text;
  };
  const Case cases[] = {
      {"Everywhere", "2"},
      {"INFIRSTANDTHIRD", "third"},  // SECOND, THIRD, then FIRST
      {"onlyfirst", "first only"},
      {"Missing", "Missing"},  // the reference itself
      // Keys are compared character for character: the underscore the file
      // wrote became a space in the key.
      {"Only_First", "Only_First"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(l.Lookup(c.reference), c.text);
  }
}

// Many languages and many lookups, most of them of keys no language has:
// a lookup costs one search, not one per language (that took minutes here).
TEST(Language, ManyLanguagesAndManyLookups) {
  constexpr int kLanguages = 50000;
  LanguageRun l("L7");
  std::string text = "<LANGUAGES>\n";
  for (int i = 0; i < kLanguages; ++i) text += StringPrintf("[L%d] K%d=\"%d\"; SHARED=\"%d\";\n", i, i, i, i);
  ASSERT_TRUE(l.Read(text));
  ASSERT_TRUE(l.Check());
  for (int i = 0; i < kLanguages; ++i) {
    std::string missing = StringPrintf("M%d", i);
    // ASSERT rather than EXPECT, so that a broken lookup stops at the first key instead of
    // reporting up to 50000 failures.
    ASSERT_EQ(l.Lookup(missing.c_str()), missing);
  }
  // K3 belongs to a language before L7, so it is found only after wrapping around; k49999 is in
  // the last one and also shows that case does not matter. SHARED is in all of them and gives the
  // text of L7.
  EXPECT_EQ(l.Lookup("K3"), "3");
  EXPECT_EQ(l.Lookup("k49999"), "49999");
  EXPECT_EQ(l.Lookup("SHARED"), "7");
}

TEST(Language, KeysAreStoredAsTheScannerDeliversThem) {
  LanguageRun l;
  ASSERT_TRUE(l.Read(kTwoLanguages));
  // The scanner delivers Got_Clip as GOT CLIP. A lookup ignores case but not the difference
  // between blank and underscore, so GOT_CLIP finds nothing and comes back unchanged.
  EXPECT_EQ(l.Lookup("GOT CLIP"), "Picked up a clip.");
  EXPECT_EQ(l.Lookup("got clip"), "Picked up a clip.");
  EXPECT_EQ(l.Lookup("GOT_CLIP"), "GOT_CLIP");
}

TEST(Language, RepeatedKeysCommasAndMerging) {
  LanguageRun l;
  // Tw_ice arrives with a blank but equals Twice by name comparison, so it replaces the text and
  // the stored key stays TWICE. Trail_ arrives with a blank at its end.
  ASSERT_TRUE(l.Read("<LANGUAGES>\n[ENGLISH]\n"
                     "Twice=\"first\";\nTwice=\"second\";\n"
                     "Tw_ice=\"third\";\n"
                     "Pair=\"one\",\"two\";\n"
                     "Inside=\"a, b\";\n"
                     "Trail_=\"older\";\nTrail_=\"newer\";\n"))
      << l.t.sink.out;
  EXPECT_EQ(l.Lookup("TWICE"), "third") << "keys equal by name comparison replace the text";
  EXPECT_EQ(l.Lookup("TRAIL "), "newer") << "a key that equals no name is stored again; the newest is found";
  EXPECT_EQ(l.Lookup("PAIR"), "two");
  EXPECT_EQ(l.Lookup("INSIDE"), "a, b");
  kiln_test::ExpectWarnings(l.t.sink.out, {{"language.ldf", 6, "[ENGLISH]", "Pair=\"one\",\"two\";",
                                           "Unexpected comma `,' in LANGUAGE.LDF\n"}});

  // A second pass adds keys to the same language and replaces texts.
  ASSERT_TRUE(l.Read("<LANGUAGES>\n[ENGLISH]\nTwice=\"modified\";\nNew=\"new\";\n"));
  EXPECT_EQ(l.Lookup("TWICE"), "modified");
  EXPECT_EQ(l.Lookup("NEW"), "new");
  EXPECT_EQ(l.Lookup("PAIR"), "two");
}

TEST(Language, RedefinedLanguagesKeepTheirPlace) {
  LanguageRun l("FRENCH");
  ASSERT_TRUE(l.Read(kTwoLanguages));
  // The entry is merged into the ENGLISH already at index 0, so the list keeps two languages and
  // FRENCH stays at index 1. Its new OnlyFrench text does not hide the one in FRENCH.
  ASSERT_TRUE(l.Read("<LANGUAGES>\n[ENGLISH]\nOnlyFrench=\"now english too\";\n"));
  // FRENCH is still first choice, then ENGLISH.
  EXPECT_EQ(l.Lookup("OnlyFrench"), "texte");
  EXPECT_EQ(l.Lookup("OnlyEnglish"), "english text");
  EXPECT_EQ(l.t.run.language->list.size(), 2u);
  EXPECT_EQ(l.t.run.language->chosen_index, 1);
}

// #CLEARALL empties the list and forgets the chosen language until an entry
// of that name follows.
TEST(Language, ClearAllForgetsTheChosenLanguage) {
  struct Case {
    const char* modification;
    bool known;
    // The expected chosen_index after the second read; -1 means that no language is chosen.
    int index;
    const char* stim;
  };
  // The chosen language is the default, ENGLISH. In the first case FRENCH has GotStim, but with
  // nothing chosen the lookup returns the reference. In the second, ENGLISH is chosen at index 1,
  // lacks the key and wraps around to FRENCH for "STIM".
  const Case cases[] = {
      {"<LANGUAGES>\n// mod\n#CLEARALL\n[FRENCH] GotStim=\"STIM\";\n", false, -1, "GotStim"},
      {"<LANGUAGES>\n// mod\n#CLEARALL\n[FRENCH] GotStim=\"STIM\";\n[ENGLISH] Other=\"x\";\n", true, 1, "STIM"},
      {"<LANGUAGES>\n// mod\n#CLEARALL\n", false, -1, "GotStim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modification);
    LanguageRun l;
    ASSERT_TRUE(l.Read(kTwoLanguages));
    ASSERT_TRUE(l.Read(c.modification)) << l.t.sink.out;
    // Index and lookups are tested before Check, as they depend only on what was read.
    EXPECT_EQ(l.t.run.language->chosen_index, c.index);
    EXPECT_EQ(l.Lookup("GotStim"), c.stim);
    EXPECT_EQ(l.Lookup("OnlyEnglish"), "OnlyEnglish") << "the base texts are gone";
    EXPECT_EQ(l.Check(), c.known);
  }
}

TEST(Language, NoLanguageFileAtAll) {
  LanguageRun l;
  // A lookup must work before anything was read. The exact output below also shows that it prints
  // nothing itself.
  EXPECT_EQ(l.Lookup("GotStim"), "GotStim");
  EXPECT_FALSE(l.Check());
  EXPECT_EQ(l.t.sink.out, "ERROR: Unknown language: ENGLISH\n");
}

TEST(LanguageCorpus, RealLanguageFileHasEveryLanguage) {
  const std::string dir = kiln_test::CorpusDir("port-1-29/ddf");
  if (dir.empty()) GTEST_SKIP() << "no corpus";
  for (const char* chosen : {"ENGLISH", "french", "GERMAN"}) {
    SCOPED_TRACE(chosen);
    LanguageRun l(chosen);
    l.t.run.ddf_dir = dir;
    kiln_test::ReadType(l.t.run, "language.ldf");
    EXPECT_TRUE(l.Check()) << l.t.sink.out;
    EXPECT_EQ(l.t.run.language->list.size(), 7u);
    // A key that is not found comes back as the reference, so a different result means that a text
    // exists.
    EXPECT_NE(l.Lookup("PressKey"), "PressKey");
  }
}

}  // namespace

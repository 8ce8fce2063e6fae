#include "output/journal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Journal Sample() {
  Journal j;
  j.id = "Ab3xY9zz00Qq";
  j.member = 1;
  j.members = {{2049, 131074, ".kiln-Ab3xY9"}, {64768, 7, ".kiln-000000"}};
  j.files = {
      {"things.tgs", "new-things.tgs", "old-things.tgs", 123456789012ull, 70000, true, 42, 0100644},
      // No earlier file; a name with spaces, a percent sign, a line feed and bytes above 127.
      {"a b%\n\xe9.txt", "new-a b%\n\xe9.txt.2", "old-a b%\n\xe9.txt.2", 5, 0, false, 0, 0},
  };
  return j;
}

// What is written is read back exactly, whatever bytes the names hold, and
// every name is one field of one line.
TEST(Journal, ReadsBackWhatItWrites) {
  const Journal j = Sample();
  const std::string text = JournalText(j);
  EXPECT_EQ(ReadJournal(text), j);
  EXPECT_EQ(text.find("a b"), std::string::npos) << text;
  Journal empty = j;
  empty.files.clear();
  EXPECT_EQ(ReadJournal(JournalText(empty)), empty);
}

// A journal cut short anywhere (a power loss while it was written) or
// otherwise not one is none.
TEST(Journal, OnlyAWholeJournalIsOne) {
  const std::string text = JournalText(Sample());
  for (std::size_t length = 0; length < text.size(); ++length)
    EXPECT_FALSE(ReadJournal(text.substr(0, length))) << "cut at " << length;
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"trailing bytes", text + "x"},
      {"zero bytes inside", std::string(text).replace(20, 4, std::string(4, '\0'))},
      {"member beyond the count", "kiln-journal 1\nid X\nmember 1 of 1\ndir 1 2 .kiln-aaaaaa\nend\n"},
      {"no members", "kiln-journal 1\nid X\nmember 0 of 0\nend\n"},
      {"a field missing", "kiln-journal 1\nid X\nmember 0 of 1\ndir 1 2\nend\n"},
      {"a field too many", "kiln-journal 1\nid X\nmember 0 of 1\ndir 1 2 .kiln-aaaaaa 3\nend\n"},
      {"a bad escape", "kiln-journal 1\nid X%4\nmember 0 of 1\ndir 1 2 .kiln-aaaaaa\nend\n"},
      {"another version", "kiln-journal 2\nid X\nmember 0 of 1\ndir 1 2 .kiln-aaaaaa\nend\n"},
      {"a number with a sign", "kiln-journal 1\nid X\nmember 0 of 1\ndir -1 2 .kiln-aaaaaa\nend\n"},
  };
  for (const auto& c : kCases) EXPECT_FALSE(ReadJournal(c.text)) << c.name;
  EXPECT_TRUE(ReadJournal("kiln-journal 1\nid X\nmember 0 of 1\ndir 1 2 .kiln-aaaaaa\nend\n"));
}

TEST(Journal, TheDecisionNamesItsCommit) {
  EXPECT_TRUE(IsDecision(DecisionText("Ab3xY9zz00Qq"), "Ab3xY9zz00Qq"));
  EXPECT_FALSE(IsDecision(DecisionText("Ab3xY9zz00Qq"), "Ab3xY9zz00Qr"));
  const std::string whole = DecisionText("Ab3xY9zz00Qq");
  EXPECT_FALSE(IsDecision(whole.substr(0, whole.size() - 1), "Ab3xY9zz00Qq"));
}

}  // namespace

#include "ddf/reader/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kiln_test_util.h"

namespace {

struct TestDef : DefHeader {
  int value = 0;
};

// A registry of one policy on a captured run, with helpers that show the
// list the way the writers see it.
class RegistryTest : public ::testing::Test {
 protected:
  Registry<TestDef> Make(ClearMode clear, Redefinition redefinition, KeyKind key = KeyKind::kName) {
    return Registry<TestDef>(t.run, RegistryPolicy{"UNNAMED_TEST", clear, redefinition, key});
  }

  static TestDef* Define(Registry<TestDef>& r, const char* name, int value, bool* created = nullptr) {
    TestDef* e = r.StartEntry(name, 0, created);
    e->value = value;
    return e;
  }

  static std::vector<std::string> LiveNames(const Registry<TestDef>& r) {
    std::vector<std::string> names;
    r.ForEachLive([&](const TestDef* e) { names.push_back(e->name); });
    return names;
  }

  kiln_test::TestRun t;
};

using Names = std::vector<std::string>;

TEST_F(RegistryTest, RedefinitionMovesToTheEndOrKeepsItsPlace) {
  struct Case {
    Redefinition redefinition;
    Names order;
  };
  const Case cases[] = {
      {Redefinition::kMoveToEnd, {"ONE", "THREE", "TWO"}},
      {Redefinition::kKeepPlace, {"ONE", "TWO", "THREE"}},
  };
  for (const Case& c : cases) {
    Registry<TestDef> r = Make(ClearMode::kHide, c.redefinition);
    Define(r, "ONE", 1);
    TestDef* two = Define(r, "TWO", 2);
    Define(r, "THREE", 3);
    bool created = true;
    TestDef* again = Define(r, "two", 22, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(again, two) << "the record itself is reused";
    EXPECT_EQ(again->name, "TWO") << "the first spelling stays";
    EXPECT_EQ(LiveNames(r), c.order);
    EXPECT_EQ(r.Count(), 3);
    // Positions counted from the start of the list follow the order.
    std::vector<int> positions;
    r.ForEachWithIndex([&](const TestDef*, int index) { positions.push_back(index); });
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
  }
}

TEST_F(RegistryTest, ClearAllHidesEarlierEntries) {
  Registry<TestDef> r = Make(ClearMode::kHide, Redefinition::kMoveToEnd);
  TestDef* old_one = Define(r, "ONE", 1);
  Define(r, "TWO", 2);
  r.ClearAll();
  EXPECT_EQ(r.Find("ONE"), nullptr);
  EXPECT_TRUE(LiveNames(r).empty());
  EXPECT_FALSE(r.IsLive(old_one));

  bool created = false;
  TestDef* new_one = Define(r, "ONE", 10, &created);
  EXPECT_TRUE(created) << "a hidden entry is not replaced";
  EXPECT_NE(new_one, old_one);
  EXPECT_EQ(old_one->value, 1) << "hidden records stay as they were";
  EXPECT_EQ(r.Find("ONE"), new_one);
  EXPECT_EQ(LiveNames(r), (Names{"ONE"}));
  EXPECT_EQ(r.Count(), 3);
  // Hidden entries still count for positions.
  int new_position = -1;
  r.ForEachWithIndex([&](const TestDef* e, int index) {
    if (e == new_one) new_position = index;
  });
  EXPECT_EQ(new_position, 2);
  // An unnamed entry is numbered by the count, hidden entries included.
  EXPECT_EQ(Define(r, "", 0)->name, "_UNNAMED_TEST_4");
}

// With hidden entries kept in the index, Find still sees only live ones and
// FindNewest the one started or appended last, hidden or not.
TEST_F(RegistryTest, HiddenEntriesInTheIndexAndTheNewestOfAName) {
  Registry<TestDef> r(t.run, RegistryPolicy{"UNNAMED_TEST", ClearMode::kHide, Redefinition::kMoveToEnd, KeyKind::kName, true});
  const auto newest = [&](const char* name) {
    NameKeyBuffer buffer;
    NameKeyScan k = buffer.Scan(name);
    return r.FindNewest(k.key, k.hash);
  };
  TestDef* one = Define(r, "ONE", 1);
  TestDef* two = Define(r, "TWO", 2);
  TestDef* copy = r.Append("ONE", 0);  // as an attack's inline object is made again
  EXPECT_EQ(r.Find("ONE"), one) << "the first in list order";
  EXPECT_EQ(newest("one"), copy);
  EXPECT_EQ(Define(r, "ONE", 11), one);
  EXPECT_EQ(newest("ONE"), one) << "started again, so at the end";
  EXPECT_EQ(r.Find("ONE"), copy) << "moved behind the copy";

  r.ClearAll();
  EXPECT_EQ(r.Find("ONE"), nullptr);
  EXPECT_EQ(r.Find("TWO"), nullptr);
  EXPECT_EQ(newest("ONE"), one);
  EXPECT_EQ(newest("TWO"), two);
  EXPECT_FALSE(r.IsLive(newest("TWO")));

  bool created = false;
  TestDef* new_two = Define(r, "TWO", 20, &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(r.Find("TWO"), new_two);
  EXPECT_EQ(newest("TWO"), new_two);
  EXPECT_EQ(newest("THREE"), nullptr);
}

TEST_F(RegistryTest, ClearAllDropsEntriesAndReusesTheirStorage) {
  Registry<TestDef> r = Make(ClearMode::kDrop, Redefinition::kMoveToEnd);
  TestDef* first = Define(r, "ONE", 1);
  Define(r, "TWO", 2);
  r.ClearAll();
  EXPECT_EQ(r.Count(), 0);
  EXPECT_EQ(r.Find("ONE"), nullptr);
  bool created = false;
  TestDef* reused = Define(r, "THREE", 3, &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(reused, first) << "the first record is reused";
  EXPECT_EQ(reused->name, "THREE");
  EXPECT_EQ(r.Find("ONE"), nullptr);
  EXPECT_EQ(LiveNames(r), (Names{"THREE"}));
  EXPECT_EQ(Define(r, "", 0)->name, "_UNNAMED_TEST_2");
}

TEST_F(RegistryTest, NamesEqualByTheComparisonAreOneEntry) {
  Registry<TestDef> r = Make(ClearMode::kHide, Redefinition::kMoveToEnd);
  TestDef* imp = Define(r, "IMP", 1);
  for (const char* spelling : {"Imp", "I_MP", "I M P", "_imp"}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(r.Find(spelling), imp);
    EXPECT_EQ(Define(r, spelling, 2), imp);
  }
  EXPECT_EQ(r.Count(), 1);
}

TEST_F(RegistryTest, EmptyNamesAndTrailingBlanksNeverMatch) {
  Registry<TestDef> r = Make(ClearMode::kHide, Redefinition::kMoveToEnd);
  TestDef* a = Define(r, "", 1);
  TestDef* b = Define(r, "", 2);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name, "_UNNAMED_TEST_1");
  EXPECT_EQ(b->name, "_UNNAMED_TEST_2");
  EXPECT_EQ(r.Find(""), nullptr);

  // A name ending in a space or underscore equals no name, not even itself.
  TestDef* imp = Define(r, "IMP", 3);
  TestDef* spaced = Define(r, "IMP ", 4);
  EXPECT_NE(spaced, imp);
  EXPECT_NE(Define(r, "IMP ", 5), spaced);
  EXPECT_EQ(r.Find("IMP "), nullptr);
  EXPECT_EQ(r.Find("IMP_"), nullptr);
  EXPECT_EQ(r.Find("IMP"), imp);
  EXPECT_EQ(r.Count(), 5);
}

// An unnamed entry's made-up name can equal a name from the file; the first
// of them in list order is the one found, as a search in list order finds it.
TEST_F(RegistryTest, EqualNamesResolveToTheFirstInListOrder) {
  Registry<TestDef> r = Make(ClearMode::kHide, Redefinition::kMoveToEnd);
  TestDef* named = Define(r, "UNNAMED TEST 2", 1);
  TestDef* unnamed = Define(r, "", 2);
  ASSERT_EQ(unnamed->name, "_UNNAMED_TEST_2");
  EXPECT_EQ(r.Find("UNNAMED_TEST_2"), named);
  // Redefining moves the named one to the end; now the unnamed one is first.
  EXPECT_EQ(Define(r, "UNNAMED_TEST_2", 3), named);
  EXPECT_EQ(r.Find("UNNAMED_TEST_2"), unnamed);
}

// [IMP:3001] redefined as [IMP:3002]: one entry, with the later number.
TEST_F(RegistryTest, RedefinitionTakesTheNewNumber) {
  Registry<TestDef> r = Make(ClearMode::kHide, Redefinition::kMoveToEnd);
  TestDef* imp = r.StartEntry("IMP", 3001);
  EXPECT_EQ(r.StartEntry("IMP", 3002), imp);
  EXPECT_EQ(imp->number, 3002);
}

TEST_F(RegistryTest, NumberKeys) {
  Registry<TestDef> r = Make(ClearMode::kDrop, Redefinition::kMoveToEnd, KeyKind::kNumber);
  TestDef* five = r.StartEntry("", 5);
  TestDef* six = r.StartEntry("", 6);
  EXPECT_TRUE(five->name.empty());
  EXPECT_EQ(r.StartEntry("", 5), five);
  EXPECT_EQ(r.FindNumber(6), six);
  EXPECT_EQ(r.FindNumber(7), nullptr);
  std::vector<int> numbers;
  r.ForEachLive([&](const TestDef* e) { numbers.push_back(e->number); });
  EXPECT_EQ(numbers, (std::vector<int>{6, 5}));
  r.ClearAll();
  EXPECT_EQ(r.FindNumber(5), nullptr);
}

TEST_F(RegistryTest, PlaceholderIsListedButNeverFound) {
  Registry<TestDef> r = Make(ClearMode::kHide, Redefinition::kMoveToEnd);
  TestDef* placeholder = r.AddPlaceholder();
  EXPECT_TRUE(placeholder->name.empty());
  EXPECT_EQ(Define(r, "", 0)->name, "_UNNAMED_TEST_2");
  EXPECT_EQ(LiveNames(r), (Names{"", "_UNNAMED_TEST_2"}));
}

// The writers' view: the live entries in list order, each with its position
// in the list (hidden entries counted, the holes that moves leave not).
TEST_F(RegistryTest, TheLiveViewGivesEntriesWithTheirPositions) {
  using Listed = std::vector<std::pair<std::string, int>>;
  struct Case {
    ClearMode clear;
    Redefinition redefinition;
    Listed expected;
  };
  const Case cases[] = {
      {ClearMode::kHide, Redefinition::kMoveToEnd, {{"F", 4}, {"G", 5}, {"E", 6}, {"_UNNAMED_TEST_8", 7}}},
      {ClearMode::kHide, Redefinition::kKeepPlace, {{"E", 4}, {"F", 5}, {"G", 6}, {"_UNNAMED_TEST_8", 7}}},
      {ClearMode::kDrop, Redefinition::kMoveToEnd, {{"F", 0}, {"G", 1}, {"E", 2}, {"_UNNAMED_TEST_4", 3}}},
  };
  for (const Case& c : cases) {
    Registry<TestDef> r = Make(c.clear, c.redefinition);
    for (const char* name : {"A", "B", "C", "D", "B"}) Define(r, name, 0);
    r.ClearAll();
    for (const char* name : {"E", "F", "G", "E", ""}) Define(r, name, 0);
    Listed listed;
    for (auto [entry, index] : r.Live()) listed.emplace_back(entry.name, index);
    EXPECT_EQ(listed, c.expected);
    EXPECT_EQ(r.Live().size(), r.LiveCount());
  }
}

// 100,000 entries, every third one redefined (moved to the end) and a hide
// in the middle: the order, the lookups and the positions stay exact.
// 100,000 entries, two of every three redefined twice (moved to the end, so
// that the holes they leave are squeezed out on the way) and a hide in the
// middle: the order, the lookups and the positions stay exact.
TEST_F(RegistryTest, HundredThousandEntriesWithRedefinitions) {
  constexpr int kEntries = 100000;
  Registry<TestDef> r = Make(ClearMode::kHide, Redefinition::kMoveToEnd);
  auto name = [](int i) { return StringPrintf("E%d", i); };
  for (int i = 0; i < kEntries; ++i) Define(r, name(i).c_str(), i);
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kEntries; ++i)
      if (i % 3 != 0) Define(r, name(i).c_str(), -i);

  Names expected;
  for (int i = 0; i < kEntries; i += 3) expected.push_back(name(i));
  for (int i = 0; i < kEntries; ++i)
    if (i % 3 != 0) expected.push_back(name(i));
  EXPECT_EQ(LiveNames(r), expected);
  EXPECT_EQ(r.Count(), kEntries);
  EXPECT_EQ(r.Find("E3")->value, 3);
  EXPECT_EQ(r.Find("e4")->value, -4);

  int checked = 0;
  r.ForEachWithIndex([&](const TestDef* e, int index) {
    if (e->name != expected[static_cast<std::size_t>(index)]) ADD_FAILURE() << index;
    ++checked;
  });
  EXPECT_EQ(checked, kEntries);

  r.ClearAll();
  for (int i = 0; i < kEntries; i += 2) Define(r, name(i).c_str(), i);
  for (int i = 0; i < kEntries; i += 4) Define(r, name(i).c_str(), i);
  EXPECT_EQ(r.Count(), kEntries + kEntries / 2);
  Names after;
  for (int i = 0; i < kEntries; i += 2)
    if (i % 4 != 0) after.push_back(name(i));
  for (int i = 0; i < kEntries; i += 4) after.push_back(name(i));
  EXPECT_EQ(LiveNames(r), after);
  EXPECT_EQ(r.Find("E1"), nullptr);
  // The live ones follow the hidden ones, whose holes were compacted away.
  std::size_t seen = 0;
  for (auto [entry, index] : r.Live()) {
    if (index != kEntries + static_cast<int>(seen) || entry.name != after[seen]) ADD_FAILURE() << index;
    ++seen;
  }
  EXPECT_EQ(seen, after.size());
}

// Redefinitions leave holes in the list order that are squeezed out once
// they are many. A list kept by hand beside the registry gives the order,
// the positions and the lookups after every step: the first entries after a
// #CLEARALL (or at the start) redefined first, so that the first live place
// is a hole, then enough redefinitions for the holes to be squeezed out
// several times, and hides and drops between them.
TEST_F(RegistryTest, OrderStaysExactWhileHolesAreSqueezedOut) {
  for (ClearMode clear : {ClearMode::kHide, ClearMode::kDrop}) {
    SCOPED_TRACE(clear == ClearMode::kHide ? "hide" : "drop");
    Registry<TestDef> r = Make(clear, Redefinition::kMoveToEnd);
    Names all;            // every entry not dropped, in list order
    std::size_t hidden = 0;  // how many of them a #CLEARALL hid
    auto define = [&](const std::string& name) {
      Define(r, name.c_str(), 0);
      auto live = std::find(all.begin() + static_cast<std::ptrdiff_t>(hidden), all.end(), name);
      if (live != all.end()) all.erase(live);
      all.push_back(name);
    };
    auto clear_all = [&] {
      r.ClearAll();
      if (clear == ClearMode::kHide) {
        hidden = all.size();
      } else {
        all.clear();
        hidden = 0;
      }
    };
    auto check = [&](const std::string& step) {
      SCOPED_TRACE(step);
      ASSERT_EQ(LiveNames(r), Names(all.begin() + static_cast<std::ptrdiff_t>(hidden), all.end()));
      Names positions(all.size());
      r.ForEachWithIndex([&](const TestDef* e, int index) {
        if (static_cast<std::size_t>(index) < positions.size()) positions[static_cast<std::size_t>(index)] = e->name;
      });
      ASSERT_EQ(positions, all);
      ASSERT_EQ(r.Count(), static_cast<int>(all.size()));
      for (std::size_t i = hidden; i < all.size(); ++i) ASSERT_NE(r.Find(all[i].c_str()), nullptr) << all[i];
    };
    auto name = [](const char* prefix, int i) { return StringPrintf("%s%d", prefix, i); };

    for (int i = 0; i < 10; ++i) define(name("OLD", i));
    clear_all();
    for (int i = 0; i < 100; ++i) define(name("N", i));
    check("defined after the clear");
    for (int round = 0; round < 3; ++round)
      for (int i = 0; i < 100; ++i) {
        define(name("N", i));
        check(name("redefined N", i));
      }
    // Random steps, most of them redefinitions of the oldest live entries.
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
      unsigned pick = random() % 100;
      if (pick == 0) {
        clear_all();
      } else if (pick < 20 || all.size() == hidden) {
        define(name("R", step));
      } else {
        std::size_t live = all.size() - hidden;
        std::size_t at = hidden + (pick < 60 ? random() % std::min<std::size_t>(live, 3) : random() % live);
        define(std::string(all[at]));
      }
      if (step % 7 == 0) check(name("step ", step));
    }
    check("end");
  }
}

}  // namespace

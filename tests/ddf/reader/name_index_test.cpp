#include "ddf/reader/name_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ddf/reader/commands.h"

namespace {

template <class Index>
std::vector<int> ValuesOf(const Index& index, const std::string& key, std::size_t hash) {
  std::vector<int> values;
  index.ForEach(key, hash, [&](int v) { values.push_back(v); });
  return values;
}

// Random operations against a plain map of insertion-ordered value lists.
// `hash_of` chooses the hashes: the real one, or few distinct ones so that
// probe runs grow long, hold unequal keys and wrap round the table's end.
// An index that keeps keys of up to six bytes in its slots gets keys on both
// sides of that limit.
template <class Index>
void CheckAgainstReference(std::size_t (*hash_of)(const std::string&), unsigned seed) {
  std::mt19937 random(seed);
  const char alphabet[] = "AB1";
  Index index;
  std::map<std::string, std::vector<int>> reference;
  for (int step = 0; step < 3000; ++step) {
    // Short keys over a small alphabet repeat often; the fixed fronts give
    // lengths that are compared as one, two or three words.
    const char* fronts[] = {"", "WXYZ", "0123456789"};
    std::string key = fronts[random() % 3];
    for (std::size_t n = random() % 4; n > 0; --n) key += alphabet[random() % 3];
    std::size_t hash = hash_of(key);
    int value = step;
    switch (random() % 8) {
      case 0: {
        bool inserted = index.InsertOrAssign(key, hash, value);
        std::vector<int>& values = reference[key];
        EXPECT_EQ(inserted, values.empty());
        if (values.empty())
          values.push_back(value);
        else
          values.front() = value;
        break;
      }
      case 1:
        if (random() % 50 == 0) {
          index.Clear();
          reference.clear();
        }
        break;
      default:
        index.Insert(key, hash, value);
        reference[key].push_back(value);
        break;
    }
  }
  std::size_t total = 0;
  for (const auto& [key, values] : reference) {
    SCOPED_TRACE("key '" + key + "'");
    total += values.size();
    EXPECT_EQ(ValuesOf(index, key, hash_of(key)), values) << "all values, in insertion order";
    const int* first = index.Find(key, hash_of(key));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, values.front()) << "the first inserted";
  }
  EXPECT_EQ(index.size(), total);
  EXPECT_EQ(index.Find("ABSENT", hash_of("ABSENT")), nullptr);
}

TEST(NameIndex, AgreesWithAMultimapThroughGrowthAndCollisions) {
  struct Case {
    const char* what;
    std::size_t (*hash_of)(const std::string&);
  };
  const Case cases[] = {
      {"the name hash", [](const std::string& key) { return NameIndex<int>::Hash(key); }},
      {"all in the last slots", [](const std::string& key) { return ~std::size_t{0} - key.size() % 2; }},
      {"one hash for all", [](const std::string&) { return std::size_t{7}; }},
      // The slots keep the low 32 bits of a hash: hashes that differ above
      // them alone are told apart by the keys.
      {"equal low halves", [](const std::string& key) { return std::size_t{key.size()} << 40 | 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned seed = 1; seed <= 5; ++seed) {
      CheckAgainstReference<NameIndex<int>>(c.hash_of, seed);
      CheckAgainstReference<NameIndex<int, 6>>(c.hash_of, seed);
    }
  }
}

template <class Index>
void CheckKeysAreCopiedAndComparedWhole() {
  Index index;
  std::string key = "IMP";
  index.Insert(key, 1);
  key = "IMX";  // the index holds its own copy
  index.Insert("IM", 2);
  index.Insert(std::string_view("IMPS", 4), 3);
  index.Insert(std::string_view("", 0), 4);
  EXPECT_EQ(*index.Find("IMP"), 1);
  EXPECT_EQ(*index.Find("IM"), 2);
  EXPECT_EQ(*index.Find("IMPS"), 3);
  EXPECT_EQ(*index.Find(""), 4);
  EXPECT_EQ(index.Find("IMX"), nullptr);
  EXPECT_EQ(index.Find("I"), nullptr);
  // Keys may hold any bytes, zero bytes included (number keys are raw bytes).
  const char raw[] = {'\0', '\1', '\0', '\0'};
  index.Insert(std::string_view(raw, 4), 5);
  EXPECT_EQ(*index.Find(std::string_view(raw, 4)), 5);
  EXPECT_EQ(index.Find(std::string_view(raw, 3)), nullptr);
  index.Clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.Find("IMP"), nullptr);
  EXPECT_EQ(index.MemoryBytes(), 0u);
}

TEST(NameIndex, KeysAreCopiedAndComparedWhole) {
  CheckKeysAreCopiedAndComparedWhole<NameIndex<int>>();
  // Keys in the slots: all of these, and only those up to three bytes.
  CheckKeysAreCopiedAndComparedWhole<NameIndex<int, 4>>();
  CheckKeysAreCopiedAndComparedWhole<NameIndex<int, 3>>();
}

// Keys hashed while they are built must hash as NameKeyHash hashes the
// finished key, for every length (the buffer spills past 64 characters).
// The word-wise compare answers as memcmp does for every length the hash
// and compare split differently (one word, two overlapping ones, several),
// with a difference at each place, in each bit of a byte.
TEST(NameBytes, EqualAgreesWithMemcmp) {
  for (std::size_t n = 0; n <= 26; ++n) {
    const std::string a = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, n);
    EXPECT_TRUE(NameBytes::Equal(a.data(), a.data(), n)) << n;
    EXPECT_TRUE(NameBytes::Equal(a.data(), std::string(a).data(), n)) << n;
    for (std::size_t at = 0; at < n; ++at)
      for (int bit : {0, 5, 7}) {
        std::string b = a;
        b[at] = static_cast<char>(b[at] ^ (1 << bit));
        EXPECT_FALSE(NameBytes::Equal(a.data(), b.data(), n)) << n << " at " << at << " bit " << bit;
      }
  }
}

TEST(NameKeyScan, MakesTheKeyAndItsHash) {
  struct Case {
    std::string name;
    std::string key;
    bool matchable;
  };
  std::vector<Case> cases = {
      {"", "", true},
      {"imp", "IMP", true},
      {"I_M P", "IMP", true},
      {"IMP_", "IMP", false},
      {"IMP ", "IMP", false},
      {"_", "", false},
      {"STATES(SPAWN)", "STATES(SPAWN)", true},
      {"Damage.Val", "DAMAGE.VAL", true},
      {"A)b.c ", "A)B.C", false},
      {"abcdefghijklmnoP", "ABCDEFGHIJKLMNOP", true},
      {"abcdefghijklmno.", "ABCDEFGHIJKLMNO.", true},
      {"(bcdefghijklmnoq", "(BCDEFGHIJKLMNOQ", true},
      {"abcdefghijklmno_", "ABCDEFGHIJKLMNO", false},
      {"abcdefghijklmnopq", "ABCDEFGHIJKLMNOPQ", true},
      {"`az{@AZ[09\xe9\xff", "`AZ{@AZ[09\xe9\xff", true},
      {"x", "X", true},
  };
  for (std::size_t n = 1; n <= 200; n += 7) {
    std::string name, key;
    for (std::size_t i = 0; i < n; ++i) {
      char c = static_cast<char>('a' + i % 26);
      name += c;
      key += static_cast<char>(c - 'a' + 'A');
      if (i % 5 == 4) name += '_';
    }
    cases.push_back({name, key, name.back() != '_'});
  }
  NameKeyBuffer buffer;  // reused, as lookups do
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.name + "'");
    NameKeyScan k = buffer.Scan(c.name.c_str());
    EXPECT_EQ(k.key, c.key);
    EXPECT_EQ(k.hash, NameKeyHash{}(c.key));
    EXPECT_EQ(k.matchable, c.matchable);
    NameKey whole = MakeNameKey(c.name.c_str());
    EXPECT_EQ(whole.key, c.key);
    EXPECT_EQ(whole.matchable, c.matchable);
  }
}

}  // namespace

#include "ddf/types/benefits.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ddf/types/keys.h"
#include "ddf/types/types_run.h"
#include "ddf/types/weapons.h"

const FlagTable kArmourTypes = {
    {"GREEN ARMOUR", 0, 0},
    {"BLUE ARMOUR", 1, 0},
    {"YELLOW ARMOUR", 2, 0},
    {"RED ARMOUR", 3, 0},
};

const FlagTable kPowerupTypes = {
    {"POWERUP INVULNERABLE", 0, 0},
    {"POWERUP BERSERK", 1, 0},
    {"POWERUP PARTINVIS", 2, 0},
    {"POWERUP ACIDSUIT", 3, 0},
    {"POWERUP AUTOMAP", 4, 0},
    {"POWERUP LIGHTGOGGLES", 5, 0},
    {"POWERUP JETPACK", 6, 0},
    {"POWERUP NIGHTVISION", 7, 0},
    {"POWERUP SCUBA", 8, 0},
};

std::string DDF_BenefitText(const Benefit& benefit) {
  std::string name = StringPrintf("benefit kind %d", static_cast<int>(benefit.kind));
  auto from = [&](const FlagTable& table) {
    for (const FlagEntry& row : table)
      if (static_cast<int32_t>(row.bits) == benefit.sub_type) name = RowName(row);
  };
  if (benefit.kind == kBenefitHealth) name = "HEALTH";
  if (benefit.kind == kBenefitArmour) from(kArmourTypes);
  if (benefit.kind == kBenefitPowerup) from(kPowerupTypes);
  return name + StringPrintf("(%g:%g)", static_cast<double>(benefit.amount), static_cast<double>(benefit.limit));
}

namespace {

constexpr float kPowerupForever = 99999.0f;

// One item split into its name and the numbers between its brackets.
struct BenefitItem {
  std::string name;
  int count = 0;  // numbers given: 0, 1 or 2
  float amount = 0.0f;
  float limit = 0.0f;
};

// Splits "NAME" or "NAME(amount)" or "NAME(amount:limit)". False when the
// item is dropped (after its warning). Items of any length are kept whole.
bool SplitItem(TypesRun& run, const char* text, BenefitItem* item) {
  const char* open = std::strchr(text, '(');
  if (!open) {
    item->name = text;
    return true;
  }
  std::size_t length = std::strlen(text);
  if (length < 4 || text[length - 1] != ')') {
    DDF_ReportWarning(run, "Malformed benefit string: %s\n", text);
    return false;
  }
  item->name.assign(text, open);
  std::string values(open + 1, text + length - 1);
  int read = std::sscanf(values.c_str(), " %f : %f ", &item->amount, &item->limit);
  if (read < 1) {
    DDF_ReportWarning(run, "Missing values in benefit string: %s\n", text);
    return false;
  }
  item->count = read;
  return true;
}

// The value of the table row that the name matches (no prefixes).
bool TableValue(TypesRun& run, const char* name, const FlagTable& table, int32_t* value) {
  uint32_t bits = 0;
  if (DDF_ParseFlagKeyword(run, name, table, &bits, false, false) == kFlagUnknown) return false;
  *value = static_cast<int32_t>(bits);
  return true;
}

// Ammo and ammo limits: one amount is required, no limit. `noun` names the
// kind in the messages, `lower_noun` where a message begins otherwise.
bool AcceptAmmo(TypesRun& run, const BenefitItem& item, const char* name, int32_t type, const char* noun,
                const char* lower_noun, BenefitKind kind, Benefit* out) {
  if (type == -1) {
    DDF_ReportWarning(run, "Illegal %s benefit: %s\n", lower_noun, name);
    return false;
  }
  if (item.count == 0) {
    DDF_ReportWarning(run, "%s benefit used, but amount is missing.\n", noun);
    return false;
  }
  if (item.count == 2) {
    DDF_ReportWarning(run, "%s benefit cannot have a limit value.\n", noun);
    return false;
  }
  *out = Benefit{kind, type, item.amount, 0.0f};
  return true;
}

// Weapons and keys: given once; an amount must be 0 or 1 and no limit given.
bool AcceptSingle(TypesRun& run, const BenefitItem& item, int32_t sub_type, const char* noun, BenefitKind kind,
                  Benefit* out) {
  float amount = 1.0f;
  if (item.count > 0) {
    if (item.amount != 0.0f && item.amount != 1.0f) {
      DDF_ReportWarning(run, "%s benefit used, bad amount value: %1.1f\n", noun, static_cast<double>(item.amount));
      return false;
    }
    if (item.count == 2) {
      DDF_ReportWarning(run, "%s benefit cannot have a limit value.\n", noun);
      return false;
    }
    amount = item.amount;
  }
  *out = Benefit{kind, sub_type, amount, 1.0f};
  return true;
}

// Tries the kinds in their order; the first that accepts the item decides.
bool ClassifyItem(TypesRun& run, const BenefitItem& item, Benefit* out) {
  const char* name = item.name.c_str();
  int32_t value = 0;

  if (TableValue(run, name, kAmmoTypes, &value) &&
      AcceptAmmo(run, item, name, value, "Ammo", "ammo", kBenefitAmmo, out))
    return true;

  static constexpr char kLimitSuffix[] = ".LIMIT";
  constexpr std::size_t kSuffixLength = sizeof(kLimitSuffix) - 1;
  std::size_t length = item.name.size();
  if (length >= kSuffixLength + 1 && DDF_NameCompare(name + length - kSuffixLength, kLimitSuffix) == 0) {
    std::string ammo = item.name.substr(0, length - kSuffixLength);
    if (TableValue(run, ammo.c_str(), kAmmoTypes, &value) &&
        AcceptAmmo(run, item, name, value, "AmmoLimit", "ammolimit", kBenefitAmmoLimit, out))
      return true;
  }

  value = DDF_WeaponLookup(run, name);
  if (value >= 0 && AcceptSingle(run, item, value, "Weapon", kBenefitWeapon, out))
    return true;

  if (TableValue(run, name, kKeyBenefits, &value) &&
      AcceptSingle(run, item, value, "Key", kBenefitKey, out))
    return true;

  if (DDF_NameCompare(name, "HEALTH") == 0) {
    if (item.count == 0) {
      DDF_ReportWarning(run, "Health benefit used, but amount is missing.\n");
    } else {
      *out = Benefit{kBenefitHealth, 0, item.amount, item.count == 1 ? 100.0f : item.limit};
      return true;
    }
  }

  if (TableValue(run, name, kArmourTypes, &value)) {
    if (item.count == 0) {
      DDF_ReportWarning(run, "Armour benefit used, but amount is missing.\n");
    } else {
      float limit = item.limit;
      if (item.count == 1) limit = value == 0 ? 100.0f : 200.0f;
      *out = Benefit{kBenefitArmour, value, item.amount, limit};
      return true;
    }
  }

  if (TableValue(run, name, kPowerupTypes, &value)) {
    float amount = item.count == 0 ? kPowerupForever : item.amount;
    float limit = item.count < 2 ? kPowerupForever : item.limit;
    *out = Benefit{kBenefitPowerup, value, amount, limit};
    return true;
  }
  return false;
}

uint64_t BenefitKey(const Benefit& b) {
  return static_cast<uint64_t>(static_cast<uint32_t>(b.kind)) << 32 | static_cast<uint32_t>(b.sub_type);
}

// The position of the list's item of the benefit's kind and sub-type, or the
// list's size when there is none. A list of kBenefitIndexFrom items or more
// is looked up in its index, made or remade here when it does not cover the
// list; a shorter one has none and is searched item by item.
std::size_t ItemPosition(BenefitList& list, const Benefit& benefit) {
  const uint64_t key = BenefitKey(benefit);
  if (list.size() < kBenefitIndexFrom) {
    list.set_positions(nullptr);
    for (std::size_t i = 0; i < list.size(); ++i)
      if (BenefitKey(list[i]) == key) return i;
    return list.size();
  }
  if (!list.positions() || list.positions()->size() != list.size()) {
    auto positions = std::make_unique<BenefitList::Positions>();
    for (std::size_t i = 0; i < list.size(); ++i) positions->emplace(BenefitKey(list[i]), i);
    list.set_positions(std::move(positions));
  }
  auto it = list.positions()->find(key);
  return it == list.positions()->end() ? list.size() : it->second;
}

}  // namespace

void DDF_ParseBenefit(TypesRun& run, const char* text, BenefitList& destination) {
  BenefitList& list = destination;
  BenefitItem item;
  if (!SplitItem(run, text, &item)) return;

  Benefit benefit;
  if (!ClassifyItem(run, item, &benefit)) {
    DDF_ReportWarning(run, "Unknown/Malformed benefit type: %s\n", item.name.c_str());
    return;
  }
  std::size_t at = ItemPosition(list, benefit);
  if (at < list.size()) {
    Benefit& existing = list[at];
    existing.amount = benefit.amount;
    existing.limit = benefit.limit;
    return;
  }
  if (BenefitList::Positions* positions = list.positions()) positions->emplace(BenefitKey(benefit), at);
  list.push_back(benefit);
}

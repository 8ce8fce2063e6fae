// Benefit lists: what a thing gives the player when picked up, lost, or at
// the start (player things).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ddf/reader/commands.h"

struct TypesRun;

enum BenefitKind : int32_t {
  kBenefitAmmo = 1,
  kBenefitAmmoLimit = 2,
  kBenefitWeapon = 3,
  kBenefitKey = 4,
  kBenefitHealth = 5,
  kBenefitArmour = 6,
  kBenefitPowerup = 7,
};

struct Benefit {
  int32_t kind = 0;
  int32_t sub_type = 0;  // ammo type, weapon index, key bit, armour class or powerup
  float amount = 0.0f;
  float limit = 0.0f;
};

// In order of first appearance. A list may name every weapon, so a long list
// is also indexed by kind and sub-type: DDF_ParseBenefit makes the index
// once the list has kBenefitIndexFrom items and rebuilds it when it no longer
// covers the list; shorter lists (nearly all) are searched item by item. The
// items and the index are held out of line, so that every thing's three
// lists, nearly always empty, take a pointer each; a copy (a thing's template
// is copied for every entry) leaves the index behind.
class BenefitList {
 public:
  using Positions = std::unordered_map<uint64_t, std::size_t>;

  BenefitList() = default;
  BenefitList(const BenefitList& other)
      : data_(other.data_ ? std::make_unique<Data>(Data{other.data_->items, nullptr}) : nullptr) {}
  BenefitList(BenefitList&&) noexcept = default;
  BenefitList& operator=(const BenefitList& other) {
    if (this != &other) *this = BenefitList(other);
    return *this;
  }
  BenefitList& operator=(BenefitList&&) noexcept = default;
  ~BenefitList() = default;

  bool empty() const { return !data_ || data_->items.empty(); }
  std::size_t size() const { return data_ ? data_->items.size() : 0; }
  const Benefit* begin() const { return data_ ? data_->items.data() : nullptr; }
  const Benefit* end() const { return begin() + size(); }
  Benefit& operator[](std::size_t i) { return data_->items[i]; }
  const Benefit& operator[](std::size_t i) const { return data_->items[i]; }
  const Benefit& back() const { return data_->items.back(); }
  void push_back(const Benefit& benefit) {
    if (!data_) data_ = std::make_unique<Data>();
    data_->items.push_back(benefit);
  }

  // The index by kind and sub-type, or nullptr; only a list with items keeps one.
  Positions* positions() const { return data_ ? data_->positions.get() : nullptr; }
  void set_positions(std::unique_ptr<Positions> positions) {
    if (data_) data_->positions = std::move(positions);
  }

 private:
  struct Data {
    std::vector<Benefit> items;
    std::unique_ptr<Positions> positions;
  };
  std::unique_ptr<Data> data_;
};

constexpr std::size_t kBenefitIndexFrom = 16;

// Armour (value = armour class) and powerups (value = powerup number); keys
// come from kKeyBenefits (keys.h), ammunition types from kAmmoTypes
// (weapons.h).
extern const FlagTable kArmourTypes;
extern const FlagTable kPowerupTypes;

// How a benefit of health, armour or a powerup is written in a benefit list,
// with its amount and limit: "GREEN ARMOUR(10:100)"; for messages.
std::string DDF_BenefitText(const Benefit& benefit);

// Value parser of INITIAL BENEFIT, LOSE BENEFIT and PICKUP BENEFIT: one item
// of the comma list, added to the BenefitList at the destination. An item of
// the same kind and sub-type already in the list is replaced in place.
void DDF_ParseBenefit(TypesRun& run, const char* item, BenefitList& destination);

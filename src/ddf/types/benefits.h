// Benefit lists: what a thing gives the player when picked up, lost, or at
// the start (player things).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ddf/reader/commands.h"

struct Kiln;

enum BenefitKind : int32_t {
  BENEFIT_AMMO = 1,
  BENEFIT_AMMO_LIMIT = 2,
  BENEFIT_WEAPON = 3,
  BENEFIT_KEY = 4,
  BENEFIT_HEALTH = 5,
  BENEFIT_ARMOUR = 6,
  BENEFIT_POWERUP = 7,
};

struct Benefit {
  int32_t kind = 0;
  int32_t sub_type = 0;  // ammo type, weapon index, key bit, armour class or powerup
  float amount = 0.0f;
  float limit = 0.0f;
};

// In order of first appearance. A list may name every weapon, so a long list
// is also indexed by kind and sub-type: DDF_ThingParseBenefit makes the index
// once the list has kBenefitIndexFrom items and rebuilds it when it no longer
// covers the list; shorter lists (nearly all) are searched item by item. The
// index is held out of line, so every thing's three lists stay small, and a
// copy (a thing's template is copied for every entry) leaves it behind.
struct BenefitList : std::vector<Benefit> {
  BenefitList() = default;
  BenefitList(const BenefitList& other) : std::vector<Benefit>(other) {}
  BenefitList(BenefitList&&) noexcept = default;
  BenefitList& operator=(const BenefitList& other) {
    std::vector<Benefit>::operator=(other);
    positions.reset();
    return *this;
  }
  BenefitList& operator=(BenefitList&&) noexcept = default;
  ~BenefitList() = default;

  std::unique_ptr<std::unordered_map<uint64_t, std::size_t>> positions;
};

constexpr std::size_t kBenefitIndexFrom = 16;

// Armour (value = armour class) and powerups (value = powerup number); keys
// come from kKeyBenefits (keys.h), ammunition types from AmmoTypeTable
// (weapons.h).
extern const FlagTable ArmourTable;
extern const FlagTable PowerupTable;

// Value parser of INITIAL BENEFIT, LOSE BENEFIT and PICKUP BENEFIT: one item
// of the comma list, added to the BenefitList at the destination. An item of
// the same kind and sub-type already in the list is replaced in place.
void DDF_ThingParseBenefit(Kiln& run, const char* item, BenefitList& destination);

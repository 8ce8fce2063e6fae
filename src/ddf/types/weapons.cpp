#include "ddf/types/weapons.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_WeaponsInit(Kiln& run) { run.weapons = std::make_unique<WeaponsModule>(); }

void DDF_WeaponsRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitWeapons", "weapons.ddf", "WEAPONS", 1)); }

int DDF_WeaponLookup(Kiln&, const char*) { return -1; }

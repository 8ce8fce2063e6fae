// weapons.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct WeaponsModule {};

void DDF_WeaponsInit(Kiln& run);
void DDF_WeaponsRead(Kiln& run);

// The registry index of the first live weapon of that name, or -1.
int DDF_WeaponLookup(Kiln& run, const char* name);

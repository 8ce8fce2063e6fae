// The three output writers, run in this order after the clean-up pass.
#pragma once

struct Kiln;

void WriteThingsFile(Kiln& run);   // things.tgs in the progs directory
void WriteWeaponFiles(Kiln& run);  // wpninfo.tgs and weapons.tgs in the progs directory
void WriteSoundScript(Kiln& run);  // sndinfo.txt in the scripts directory

// The keys of a game, in one table: the bit of each in key sets, its name in
// definition files (line types' KEYS, benefits) and in the target script.
#pragma once

#include <cstdint>

#include "ddf/reader/commands.h"

// The words of a line type's KEYS: NONE, every key, and REQUIRES ALL.
extern const FlagTable kLineKeyWords;
// The key benefits: every key, and the "KEY <name>" forms.
extern const FlagTable kKeyBenefits;
// The target script's name of a key bit; "" for none.
const char* KeyScriptName(int32_t bit);

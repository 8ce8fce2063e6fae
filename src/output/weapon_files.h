// The initial equipment of a player, shared with the tests.
#pragma once

#include <string>

#include "ddf/types/benefits.h"

struct ScriptWriter;

// The lines of SetInitialWeapons for a player thing's INITIAL BENEFIT list;
// health, armour and powerups cannot be given there and are reported on the
// standard error stream, and counted as warnings of the entry of `thing`.
void WriteInitialBenefits(ScriptWriter& out, const std::string& thing, const BenefitList& benefits);

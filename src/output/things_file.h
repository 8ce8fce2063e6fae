// The pickup handler of a thing class, shared with the tests.
#pragma once

#include "ddf/types/benefits.h"

struct ScriptWriter;

// The body lines of HandlePickup for a PICKUP BENEFIT list.
void WritePickupHandler(ScriptWriter& out, const BenefitList& benefits);

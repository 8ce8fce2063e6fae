#include "ddf/types/benefits.h"

#include "support/kiln.h"

void DDF_ThingParseBenefit(Kiln&, const char*, void*) {}

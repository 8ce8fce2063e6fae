#include "output/writers.h"

#include "support/kiln.h"

void WriteThingsFile(Kiln&) {}

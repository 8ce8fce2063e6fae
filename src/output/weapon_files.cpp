#include "output/writers.h"

#include "support/kiln.h"

void WriteWeaponFiles(Kiln&) {}

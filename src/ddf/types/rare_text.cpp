#include "ddf/types/rare_text.h"

void DDF_ParseRareText(Kiln&, const char* value, RareText& destination) { destination = value; }

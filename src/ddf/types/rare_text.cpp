#include "ddf/types/rare_text.h"

void DDF_ParseRareText(Kiln&, const char* value, void* destination) { *static_cast<RareText*>(destination) = value; }

#include "ddf/types/rare_text.h"

void ParseRareText(TypesRun&, const char* value, RareText& destination) { destination = value; }

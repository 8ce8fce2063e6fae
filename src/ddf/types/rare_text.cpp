/*
 * Stores the value through RareText's assignment; an empty value frees the text.
 */
#include "ddf/types/rare_text.h"

void DDF_ParseRareText(TypesRun&, const char* value, RareText& destination) { destination = value; }

/*
 * Stores a value text, which must not be null, in a RareText.
 */
#include "ddf/types/rare_text.h"

void ParseRareText(Kiln&, const char* value, RareText& destination) { destination = value; }

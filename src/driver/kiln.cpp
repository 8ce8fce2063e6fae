/*
 * Hands the console sink to the base and leaves releasing to the members' own destructors.
 */
#include "driver/kiln.h"

Kiln::Kiln(ConsoleSink& console_sink) : TypesRun(console_sink) {}

Kiln::~Kiln() = default;

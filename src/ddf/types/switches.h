// switch.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct SwitchesModule {};

void DDF_SwitchesInit(Kiln& run);
void DDF_SwitchesRead(Kiln& run);

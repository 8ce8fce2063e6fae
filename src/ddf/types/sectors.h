// sectors.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct SectorsModule {};

void DDF_SectorsInit(Kiln& run);
void DDF_SectorsRead(Kiln& run);

// lines.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct LinesModule {};

void DDF_LinesInit(Kiln& run);
void DDF_LinesRead(Kiln& run);
void DDF_LinesCleanUp(Kiln& run);

// anims.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct AnimsModule {};

void DDF_AnimsInit(Kiln& run);
void DDF_AnimsRead(Kiln& run);

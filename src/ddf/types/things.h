// things.ddf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct ThingsModule {};

void DDF_ThingsInit(Kiln& run);
void DDF_ThingsRead(Kiln& run);
void DDF_ThingsCleanUp(Kiln& run);

struct ThingDef;

// The live thing of that name (hidden inline objects too); fatal when none.
ThingDef* DDF_ThingByName(Kiln& run, const char* name);

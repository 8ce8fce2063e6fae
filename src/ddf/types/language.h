// language.ldf: not converted yet; the file is read for its syntax only.
#pragma once

struct Kiln;

struct LanguageModule {};

void DDF_LanguageInit(Kiln& run);
void DDF_LanguageRead(Kiln& run);
void DDF_LanguageCleanUp(Kiln& run);

// The text of `reference` in the chosen language.
const char* DDF_LanguageLookup(Kiln& run, const char* reference);

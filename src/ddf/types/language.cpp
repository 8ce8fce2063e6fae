#include "ddf/types/language.h"

#include <memory>

#include "ddf/reader/scanner.h"
#include "support/kiln.h"

void DDF_LanguageInit(Kiln& run) { run.language = std::make_unique<LanguageModule>(); }

void DDF_LanguageRead(Kiln& run) { DDF_MainReadFile(run, DDF_IgnoringReadInfo("DDF_InitLanguage", "language.ldf", "LANGUAGES", 1)); }

void DDF_LanguageCleanUp(Kiln&) {}

const char* DDF_LanguageLookup(Kiln&, const char* reference) { return reference; }

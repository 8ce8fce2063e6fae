#include "ddf/types/language.h"

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/types_run.h"
#include "support/console.h"
#include "support/report.h"

namespace {

void LanguageStartEntry(TypesRun& run, const char* name) {
  LanguageModule& m = *run.language;
  bool created = false;
  LanguageDef* language = m.StartEntry(name, 0, &created);
  m.generation++;
  if (created) {
    // Storage freed by #CLEARALL is reused: start without strings.
    language->strings.clear();
    language->by_name.Clear();
    language->index = static_cast<int>(m.list.size());
    m.list.push_back(language);
  }
  if (DDF_NameCompare(name, run.language_name.c_str()) == 0) m.chosen_index = language->index;
}

void StoreString(LanguageModule& m, LanguageDef& language, const char* command, const char* contents) {
  NameKeyBuffer buffer;
  NameKeyScan k = buffer.Scan(command);
  if (k.matchable) {
    if (LanguageString** found = language.by_name.Find(k.key, k.hash)) {
      (*found)->value = m.texts.Store(contents);
      return;
    }
  }
  language.strings.push_back(LanguageString{m.texts.Store(command), m.texts.Store(contents)});
  if (k.matchable) language.by_name.Insert(k.key, k.hash, &language.strings.back());
}

void LanguageParseField(TypesRun& run, const char* command, const char* contents, int, bool last) {
  if (!last) {
    DDF_ReportWarning(run, "Unexpected comma `,' in LANGUAGE.LDF\n");
    return;
  }
  StoreString(*run.language, *run.language->current, command, contents);
  run.language->generation++;
}

void LanguageFinishEntry(TypesRun&) {}

void LanguageClearAll(TypesRun& run) {
  LanguageModule& m = *run.language;
  m.registry.ClearAll();
  m.list.clear();
  m.generation++;
  m.current = nullptr;
  // The chosen language is gone with the list; it is chosen again when an
  // entry of its name follows.
  m.chosen_index = -1;
}

}  // namespace

LanguageModule::LanguageModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_LANGUAGE", ClearMode::kDrop, Redefinition::kKeepPlace, KeyKind::kName}) {}

const EntryCallbacks kLanguageCallbacks{LanguageStartEntry, LanguageParseField, LanguageFinishEntry, LanguageClearAll};

void DDF_LanguageCleanUp(TypesRun& run) {
  if (run.language->chosen_index < 0) LogFatal(run, "Unknown language: %s\n", run.language_name.c_str());
}

const char* DDF_LanguageLookup(TypesRun& run, const char* reference) {
  LanguageModule& m = *run.language;
  int count = static_cast<int>(m.list.size());
  if (m.chosen_index < 0 || count == 0) return reference;
  if (m.lookup_generation != m.generation) {
    m.lookup.Clear();
    for (int i = m.chosen_index; i < m.chosen_index + count; ++i) {
      const LanguageDef& language = *m.list[static_cast<std::size_t>(i % count)];
      // Every key of the language with the newest text stored under it (a
      // key that equals no name can be stored more than once: the newest
      // comes first from the back); an earlier language in the order keeps
      // the key.
      for (auto string = language.strings.rbegin(); string != language.strings.rend(); ++string) {
        std::size_t hash = NameIndex<const LanguageString*>::Hash(string->key);
        if (!m.lookup.Find(string->key, hash)) m.lookup.Insert(string->key, hash, &*string);
      }
    }
    m.lookup_generation = m.generation;
  }
  std::string upper(reference);
  for (char& c : upper) c = UpperCase(c);
  const LanguageString* const* found = m.lookup.Find(upper);
  return found ? (*found)->value : reference;
}

// language.ldf: the game's texts in one or more languages, and the lookup of
// a text reference in the language chosen with -lang.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ddf/reader/name_index.h"
#include "ddf/reader/registry.h"
#include "ddf/types/entry_module.h"
#include "support/text_arena.h"

struct EntryCallbacks;
struct TypesRun;

// Both texts lie in the language module's arena.
struct LanguageString {
  const char* key;    // the command as read: upper case, spaces for underscores
  const char* value;
};

struct LanguageDef : DefHeader {
  int index = 0;  // position in the list (languages keep their place)
  std::deque<LanguageString> strings;  // in the order first stored
  // Stored keys by their DDF_NameCompare form (MakeNameKey), for replacing
  // a text: a flat index, as a language may hold tens of thousands of texts.
  NameIndex<LanguageString*> by_name;
};

// Languages keep their place; #CLEARALL empties the list. A language's
// texts go straight into the entry: there is no working record.
struct LanguageModule : EntryModule<LanguageDef> {
  LanguageModule(TypesRun& run, const DefinitionType& type);

  TextArena texts;  // the keys and values of every language
  std::vector<LanguageDef*> list;  // list order; the position is a language's index
  // The position of the language named by -lang, -1 while none is defined.
  int chosen_index = -1;

  // Bumped whenever a language or a text is added, replaced or cleared;
  // the chosen language changes only then as well.
  uint64_t generation = 0;
  // Every key with the text a lookup finds for it (the first language in
  // the search order that holds the key), so that a lookup costs one hash
  // search rather than one per language. Built on first use; rebuilt when
  // `generation` changed since.
  NameIndex<const LanguageString*> lookup;
  uint64_t lookup_generation = UINT64_MAX;
};

// How the reader hands over the entries of language.ldf.
extern const EntryCallbacks kLanguageCallbacks;
// Fatal "Unknown language" when the chosen language was never defined.
void DDF_LanguageCleanUp(TypesRun& run);

// The text of `reference` in the chosen language, else in the languages
// after it (wrapping around); the reference itself when no language has it.
const char* DDF_LanguageLookup(TypesRun& run, const char* reference);

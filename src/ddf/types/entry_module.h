// The module of a definition type that reads its entries in the common way:
// a registry, the entry being read, and a working record that starts from the
// template (the body's default values) at every entry start and is stored
// into the entry, whose header keeps its name and number, at entry end.
// Also the pieces that several of these types share: the dispatch of one
// command, numbered entries, and the keyword lookups of their tables.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "ddf/reader/commands.h"
#include "ddf/reader/registry.h"
#include "ddf/states/states.h"
#include "ddf/types/definition_types.h"
#include "ddf/types/types_run.h"
#include "support/report.h"

// What a type without a working record holds instead of one (its commands
// go straight into the entry).
struct NoWorkingRecord {};

template <class Def, class Working = NoWorkingRecord>
struct EntryModule {
  // `template_record` is the template: what the working record holds at the
  // start of every entry.
  EntryModule(TypesRun& run, const DefinitionType& type, RegistryPolicy policy, Working template_record = Working{})
      : file_name(type.file_name), registry(run, policy), defaults(std::move(template_record)) {}

  // Starts the entry of that name (or number): the live one, or a new one
  // (`created` tells which); the working record starts from the template.
  Def* StartEntry(const char* name, int32_t number = 0, bool* created = nullptr) {
    current = registry.StartEntry(name, number, created);
    working = defaults;
    return current;
  }
  // Starts a numbered entry: its number is the leading decimal integer of
  // the name (white space and a sign allowed before it, 0 without digits),
  // and fatal "Bad <noun> number in <file_name>: <name>" unless it is above
  // 0. The registry keys these entries by number: the entry has no name.
  Def* StartNumberedEntry(TypesRun& run, const char* name, const char* noun) {
    const int32_t number = LeadingDecimal(name);
    if (number <= 0) DDF_ReportError(run, "Bad %s number in %s: %s\n", noun, file_name, name);
    return StartEntry(nullptr, number);
  }
  // Moves the working record into the entry; the header keeps its name and
  // number.
  void StoreEntry() { static_cast<Working&>(*current) = std::move(working); }

  // Dispatches one command into the working record; a command that no row
  // knows gives the warning "Unknown <file_name> command: <command>" and is
  // skipped.
  void ParseCommand(TypesRun& run, const CommandTable<Working>& table, const char* command, const char* value,
                    int index, bool last) {
    if (!DDF_ParseCommand(run, table, command, value, working, index, last))
      DDF_ReportWarning(run, "Unknown %s command: %s\n", file_name, command);
  }
  // The same, for the types whose flags may also be written as commands of
  // their own: a command that no row knows, given the value TRUE as its first
  // item (index 0), names a flag (MUST_REACH = TRUE;) and goes to
  // `flag_parser` with `flag_field`; only any other unknown command warns.
  template <class Flags>
  void ParseCommandOrFlag(TypesRun& run, const CommandTable<Working>& table, const char* command, const char* value,
                          int index, bool last, ValueParser<Flags> flag_parser, Flags& flag_field) {
    if (DDF_ParseCommand(run, table, command, value, working, index, last)) return;
    if (index == 0 && DDF_NameCompare(value, "TRUE") == 0) {
      flag_parser(run, command, flag_field);
      return;
    }
    DDF_ReportWarning(run, "Unknown %s command: %s\n", file_name, command);
  }

  const char* const file_name;  // the type's, from its row
  Registry<Def> registry;
  const Working defaults;  // the template
  Def* current = nullptr;  // the entry being read
  Working working;         // the commands of that entry
};

// The entry context of a clean-up step's messages, "[<name>]  (<file_name>)"
// (or "[<number>]  ..." for number-keyed types). A clean-up sets it for every
// entry, so it is made without formatting and in the same string each time;
// the clean-up clears it (DDF_ClearEntryContext) once after the last entry.
void DDF_SetCleanUpContext(TypesRun& run, const char* name, const char* file_name);
void DDF_SetCleanUpContext(TypesRun& run, int32_t number, const char* file_name);

// Keyword lookups in the types' flag tables. Both are false for a keyword the
// table does not know, which leaves the field as it was; the caller warns.
//
// Single: a flag keyword without prefixes; the row's value replaces the
// field.
[[nodiscard]] bool SingleKeyword(TypesRun& run, const char* value, const FlagTable& table, int32_t& field);
// Flag: a flag keyword with the ENABLE_/NO_/NOT_/DISABLE_ prefixes; set ORs
// the row's bits in, clear removes them. With `none_clears` the value NONE
// empties the field and nothing is looked up.
[[nodiscard]] bool FlagKeyword(TypesRun& run, const char* value, const FlagTable& table, uint32_t& field,
                               bool none_clears);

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
#include "ddf/types/types_run.h"
#include "support/report.h"

template <class Def, class Body>
struct EntryModule {
  EntryModule(TypesRun& run, RegistryPolicy policy) : registry(run, policy) {}

  void StartEntry(const char* name, int32_t number = 0) {
    current = registry.StartEntry(name, number);
    working = Body{};
  }
  void StoreEntry() { static_cast<Body&>(*current) = std::move(working); }

  Registry<Def> registry;
  Def* current = nullptr;  // the entry being read
  Body working;            // the commands of that entry
};

// Dispatches one command into `record`; a command that no row knows gives the
// warning "Unknown <file_name> command: <command>" and is skipped.
template <class Record>
void ParseEntryCommand(TypesRun& run, const CommandTable<Record>& table, const char* command, const char* value,
                       Record& record, const char* file_name) {
  if (!DDF_MainParseCommand(run, table, command, value, record))
    DDF_ReportWarning(run, "Unknown %s command: %s\n", file_name, command);
}

// The same, for the types whose flags may also be written as commands of
// their own: a command that no row knows, given the value TRUE as its first
// item (index 0), names a flag (MUST_REACH = TRUE;) and goes to `flag_parser`
// with `flag_field`; only any other unknown command gives the warning.
template <class Record, class Flags>
void ParseEntryCommandOrFlag(TypesRun& run, const CommandTable<Record>& table, const char* command, const char* value,
                             int index, Record& record, ValueParser<Flags> flag_parser, Flags& flag_field,
                             const char* file_name) {
  if (DDF_MainParseCommand(run, table, command, value, record)) return;
  if (index == 0 && DDF_NameCompare(value, "TRUE") == 0) {
    flag_parser(run, command, flag_field);
    return;
  }
  DDF_ReportWarning(run, "Unknown %s command: %s\n", file_name, command);
}

// Starts a numbered entry: its number is the leading decimal integer of the
// name (white space and a sign allowed before it, 0 without digits), and
// fatal "Bad <noun> number in <file_name>: <name>" unless it is above 0;
// finds the entry of that number and moves it to the end, or appends a new
// one.
template <class Def>
Def* DDF_StartNumberedEntry(TypesRun& run, Registry<Def>& registry, const char* name, const char* noun,
                            const char* file_name) {
  int32_t number = LeadingDecimal(name);
  if (number <= 0) DDF_ReportError(run, "Bad %s number in %s: %s\n", noun, file_name, name);
  // The registry keys these entries by number: it gives the entry that
  // number and no name.
  return registry.StartEntry(nullptr, number);
}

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

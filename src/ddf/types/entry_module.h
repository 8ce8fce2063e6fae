// The module of a definition type that reads its entries in the common way:
// a registry, the entry being read, and a working record that starts from the
// template (the body's default values) at every entry start and is stored
// into the entry, whose header keeps its name and number, at entry end.
#pragma once

#include <cstdint>
#include <utility>

#include "ddf/reader/commands.h"
#include "ddf/reader/registry.h"
#include "support/report.h"

template <class Def, class Body>
struct EntryModule {
  EntryModule(Kiln& run, RegistryPolicy policy) : registry(run, policy) {}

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
inline void DDF_ParseEntryCommand(Kiln& run, const CommandEntry* table, const char* command, const char* value,
                                  void* record, const char* file_name) {
  if (!DDF_MainParseCommand(run, table, command, value, record))
    DDF_ReportWarning(run, "Unknown %s command: %s\n", file_name, command);
}

// The thirteen definition types in reading order: what each reads, how its
// progress line looks, and how the run starts it up and cleans it up. The
// driver, the fuzz targets and the tests take their lists from here; a new
// type is its module and one row.
#pragma once

#include <span>

struct EntryCallbacks;
struct TypesRun;

struct DefinitionType {
  const char* file_name;  // in a definition directory, e.g. "sounds.ddf"
  const char* lump_name;  // in a WAD file, e.g. "DDFSFX"
  const char* start_tag;  // e.g. "SOUNDS"
  const char* banner;     // printed before reading, e.g. "DDF_InitSounds"
  int entries_per_dot;
  void (*init)(TypesRun& run, const DefinitionType& type);  // makes the type's module, empty
  const EntryCallbacks* read;         // takes the entries of one file
  void (*clean_up)(TypesRun& run);        // after both passes, or none
  int clean_up_step;                  // 1, 2, ...: the order of the clean-ups; 0 without one
};

// The rows in reading order.
std::span<const DefinitionType> DDF_DefinitionTypes();

// Reads the type's file from the current pass's directory or WAD.
void DDF_ReadDefinitionType(TypesRun& run, const DefinitionType& type);

// Every clean-up step, in its order.
void DDF_CleanUpDefinitionTypes(TypesRun& run);

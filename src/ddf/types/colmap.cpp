/*
 * Reads colmap.ddf entries into the run's registry and resolves colourmap names for other
 * definition types. The callbacks fill one working record field by field, check it at entry end
 * and then move it into the current entry. A name is looked up while the referring entry is being
 * read, so the colourmap must already be registered by then.
 */
#include "ddf/types/colmap.h"

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/types_run.h"

namespace {

// With the inverted row, FLASH clears bit 0x1 and NO_FLASH sets it.
const FlagTable kColourmapSpecials = {
    {"FLASH", kColourmapNoFlash, 1},  // inverted: the bit means "no flash"
    {"!SKY", 0, 0},
};

const CommandTable<ColourmapBody> kColmapCommands = {
    Field<DDF_ParseLumpName, &ColourmapBody::lump>("LUMP"),
    Field<DDF_ParseInteger, &ColourmapBody::start>("START"),
    Field<DDF_ParseInteger, &ColourmapBody::length>("LENGTH"),
    Field<DDF_ParseColourmapSpecial, &ColourmapBody::special>("SPECIAL"),
    Field<DDF_ParseObsolete<ColourmapBody>>("!PRIORITY"),
};

void ColmapStartEntry(TypesRun& run, const char* name) { run.colmaps->StartEntry(name); }

void ColmapParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  // A flag may be written as a command of its own: FLASH = TRUE;
  ColmapModule& m = *run.colmaps;
  m.ParseCommandOrFlag(run, kColmapCommands, command, value, index, last, DDF_ParseColourmapSpecial, m.working.special);
}

void ColmapFinishEntry(TypesRun& run) {
  ColmapModule& m = *run.colmaps;
  ColourmapBody& w = m.working;
  // The checks come before StoreEntry, which moves the working record away. A START of -5 becomes
  // 0 and a LENGTH of 0 becomes 1, each with a warning, but a missing lump has no fallback and is
  // fatal.
  if (w.start < 0) {
    DDF_ReportWarning(run, "Bad START value for colmap: %d\n", w.start);
    w.start = 0;
  }
  if (w.length <= 0) {
    DDF_ReportWarning(run, "Bad LENGTH value for colmap: %d\n", w.length);
    w.length = 1;
  }
  if (!w.lump[0]) DDF_ReportError(run, "Missing LUMP name for colmap.\n");
  m.StoreEntry();
}

void ColmapClearAll(TypesRun& run) { run.colmaps->registry.ClearAll(); }

}  // namespace

ColmapModule::ColmapModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_COLMAP", ClearMode::kHide, Redefinition::kMoveToEnd, KeyKind::kName}) {}

const EntryCallbacks kColmapCallbacks{ColmapStartEntry, ColmapParseField, ColmapFinishEntry, ColmapClearAll};

const Colourmap* DDF_ColmapLookup(TypesRun& run, const char* name) {
  if (const Colourmap* found = run.colmaps->registry.Find(name)) return found;
  DDF_ReportError(run, "DDF_ColmapLookup: No such colourmap '%s'\n", name);
}

void DDF_ParseColourmapRef(TypesRun& run, const char* value, const Colourmap*& destination) {
  destination = DDF_ColmapLookup(run, value);
}

// An unknown keyword leaves the bits as they were. The false argument gives NONE no special
// meaning here, so it is looked up like other keywords.
void DDF_ParseColourmapSpecial(TypesRun& run, const char* value, uint32_t& destination) {
  if (!FlagKeyword(run, value, kColourmapSpecials, destination, false))
    DDF_ReportWarning(run, "DDF_ColmapGetSpecial: Unknown Special: %s", value);
}

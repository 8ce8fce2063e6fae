/*
 * Reads animation entries into the registry of run.anims. The reader drives it through
 * kAnimsCallbacks: starting an entry names it, each command fills a field of the module's working
 * record, and finishing checks that record before storing it.
 */
#include "ddf/types/anims.h"

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/types_run.h"

namespace {

const CommandTable<AnimBody> kAnimCommands = {
    Field<DDF_ParseAnimType, &AnimBody::type>("TYPE"),
    Field<DDF_ParseTime, &AnimBody::speed>("SPEED"),
    Field<DDF_ParseLumpName, &AnimBody::first>("FIRST"),
    Field<DDF_ParseLumpName, &AnimBody::last>("LAST"),
};

void AnimStartEntry(TypesRun& run, const char* name) { run.anims->StartEntry(name); }

void AnimParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  run.anims->ParseCommand(run, kAnimCommands, command, value, index, last);
}

void AnimFinishEntry(TypesRun& run) {
  AnimsModule& m = *run.anims;
  AnimBody& w = m.working;
  // A zero or negative speed is survivable: the warning prints the bad value first, then 8, the
  // same as the field's default, replaces it.
  if (w.speed <= 0) {
    DDF_ReportWarning(run, "Bad TICS value for anim: %d\n", w.speed);
    w.speed = 8;
  }
  // A zero first character means the name is empty. Both checks are fatal, so no animation is
  // stored without its two end names.
  if (!w.first[0]) DDF_ReportError(run, "Missing first name for anim.\n");
  if (!w.last[0]) DDF_ReportError(run, "Missing last name for anim.\n");
  m.StoreEntry();
}

void AnimClearAll(TypesRun& run) { run.anims->registry.ClearAll(); }

}  // namespace

AnimsModule::AnimsModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_ANIM", ClearMode::kDrop, Redefinition::kMoveToEnd, KeyKind::kName}) {}

const EntryCallbacks kAnimsCallbacks{AnimStartEntry, AnimParseField, AnimFinishEntry, AnimClearAll};

void DDF_ParseAnimType(TypesRun& run, const char* value, int32_t& destination) {
  int32_t& type = destination;
  if (DDF_NameCompare(value, "FLAT") == 0) {
    type = kAnimFlat;
  } else if (DDF_NameCompare(value, "TEXTURE") == 0) {
    type = kAnimTexture;
  } else {
    DDF_ReportWarning(run, "Unknown animation type: %s\n", value);
    // This fallback differs from the default of AnimBody: an entry with no TYPE stays a texture
    // animation, while one with an unknown TYPE becomes a flat one.
    type = kAnimFlat;
  }
}

/*
 * Reads switch entries into a working record, then checks and stores it when the entry ends. Sound
 * names are resolved to references as their command is parsed, so the sounds must be defined
 * before the switches that name them.
 */
#include "ddf/types/switches.h"

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "ddf/types/sounds.h"
#include "ddf/types/types_run.h"

namespace {

// ON SOUND and !SOUND write the same field, so the later of the two in an entry wins.
const CommandTable<SwitchBody> kSwitchCommands = {
    Field<DDF_ParseLumpName, &SwitchBody::on_texture>("ON TEXTURE"),
    Field<DDF_ParseLumpName, &SwitchBody::off_texture>("OFF TEXTURE"),
    Field<DDF_ParseSoundRef, &SwitchBody::on_sound>("ON SOUND"),
    Field<DDF_ParseSoundRef, &SwitchBody::off_sound>("OFF SOUND"),
    Field<DDF_ParseTime, &SwitchBody::time>("TIME"),
    Field<DDF_ParseSoundRef, &SwitchBody::on_sound>("!SOUND"),
};

void SwitchStartEntry(TypesRun& run, const char* name) { run.switches->StartEntry(name); }

void SwitchParseField(TypesRun& run, const char* command, const char* value, int index, bool last) {
  run.switches->ParseCommand(run, kSwitchCommands, command, value, index, last);
}

void SwitchFinishEntry(TypesRun& run) {
  SwitchesModule& m = *run.switches;
  const SwitchBody& w = m.working;
  // A failed check is fatal, so StoreEntry sees only complete records. Both textures default to
  // empty and must be given; TIME may be omitted, since its default of 35 passes, but an explicit
  // 0 fails.
  if (!w.on_texture[0]) DDF_ReportError(run, "Missing first name for switch.\n");
  if (!w.off_texture[0]) DDF_ReportError(run, "Missing last name for switch.\n");
  if (w.time <= 0) DDF_ReportError(run, "Bad time value for switch: %d\n", w.time);
  m.StoreEntry();
}

void SwitchClearAll(TypesRun& run) { run.switches->registry.ClearAll(); }

}  // namespace

SwitchesModule::SwitchesModule(TypesRun& run, const DefinitionType& type)
    : EntryModule(run, type,
                  RegistryPolicy{"UNNAMED_SWITCH", ClearMode::kDrop, Redefinition::kMoveToEnd, KeyKind::kName}) {}

const EntryCallbacks kSwitchesCallbacks{SwitchStartEntry, SwitchParseField, SwitchFinishEntry, SwitchClearAll};

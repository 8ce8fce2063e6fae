#include "ddf/types/anims.h"

#include <memory>

#include "ddf/reader/commands.h"
#include "ddf/reader/read_file.h"
#include "ddf/reader/scanner.h"
#include "support/kiln.h"

namespace {

const CommandEntry kAnimCommands[] = {
    {"TYPE", DDF_AnimGetType, DDF_FIELD(AnimBody, type), nullptr},
    {"SPEED", DDF_ParseTime, DDF_FIELD(AnimBody, speed), nullptr},
    {"FIRST", DDF_ParseLumpName, DDF_FIELD(AnimBody, first), nullptr},
    {"LAST", DDF_ParseLumpName, DDF_FIELD(AnimBody, last), nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void AnimStartEntry(Kiln& run, const char* name) { run.anims->StartEntry(name); }

void AnimParseField(Kiln& run, const char* command, const char* value, int, bool) {
  DDF_ParseEntryCommand(run, kAnimCommands, command, value, &run.anims->working, "anims.ddf");
}

void AnimFinishEntry(Kiln& run) {
  AnimsModule& m = *run.anims;
  AnimBody& w = m.working;
  if (w.speed <= 0) {
    DDF_ReportWarning(run, "Bad TICS value for anim: %d\n", w.speed);
    w.speed = 8;
  }
  if (!w.first[0]) DDF_ReportError(run, "Missing first name for anim.\n");
  if (!w.last[0]) DDF_ReportError(run, "Missing last name for anim.\n");
  m.StoreEntry();
}

void AnimClearAll(Kiln& run) { run.anims->registry.ClearAll(); }

}  // namespace

AnimsModule::AnimsModule(Kiln& run)
    : EntryModule(run, RegistryPolicy{"UNNAMED_ANIM", ClearMode::Drop, Redefinition::MoveToEnd, KeyKind::Name}) {}

void DDF_AnimsInit(Kiln& run) { run.anims = std::make_unique<AnimsModule>(run); }

const EntryCallbacks kAnimsCallbacks{AnimStartEntry, AnimParseField, AnimFinishEntry, AnimClearAll};

void DDF_AnimGetType(Kiln& run, const char* value, void* destination) {
  int32_t* type = static_cast<int32_t*>(destination);
  if (DDF_NameCompare(value, "FLAT") == 0) {
    *type = ANIM_FLAT;
  } else if (DDF_NameCompare(value, "TEXTURE") == 0) {
    *type = ANIM_TEXTURE;
  } else {
    DDF_ReportWarning(run, "Unknown animation type: %s\n", value);
    *type = ANIM_FLAT;
  }
}

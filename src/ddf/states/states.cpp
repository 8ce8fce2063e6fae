#include "ddf/states/states.h"

#include <memory>

#include "support/kiln.h"

void DDF_StateInitTable(Kiln& run) {
  run.states = std::make_unique<StateTable>();
  run.states->frames.emplace_back();
}

int DDF_StateRedirectIndex(Kiln&, const char*) { return 0; }
void DDF_MainLoadStates(Kiln&, const char*, const char*, int32_t*, int32_t*, int32_t*, int, const char*,
                        const ActionEntry*) {}
void DDF_StateResolveRange(Kiln&, int32_t, int32_t) {}
int32_t DDF_StateLabelLookup(Kiln&, int32_t, int32_t, const char*) { return 0; }
int32_t DDF_ResolveDirector(Kiln&, int32_t, int32_t, const char*) { return 0; }

// A small object type for the state tests: a record with a state range and
// four label fields, a label table and an action table that use the shared
// argument parsers.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ddf/states/states.h"
#include "ddf/types/action_args.h"
#include "kiln_test_util.h"
#include "support/console.h"

namespace kiln_test {

struct TestObject {
  int32_t first_state = 0;
  int32_t last_state = 0;
  int32_t spawn_state = 0;
  int32_t idle_state = 0;
  int32_t pain_state = 0;
  int32_t death_state = 0;
};

inline const StarterTable<TestObject> kTestStarters = {
    {"SPAWN", "IDLE", &TestObject::spawn_state},
    {"IDLE", "IDLE", &TestObject::idle_state},
    {"PAIN", "IDLE", &TestObject::pain_state},
    {"DEATH", "REMOVE", &TestObject::death_state},
};

inline const ActionTable kTestActions = {
    {"NOTHING", {EmitForm::kNone, nullptr}, nullptr},
    {"LOOKOUT", {EmitForm::kPlain, "A_Look"}, nullptr},
    {"JUMP", {EmitForm::kJump, "A_Jump"}, DDF_ParseJumpArgument},
    {"RANGE ATTACK", {EmitForm::kAttackHolder, "A_RangeAttack"}, DDF_ParseAttackArgument},
    {"MAKE SOUND", {EmitForm::kSound, "A_PlaySound"}, DDF_ParseSoundArgument},
    {"TRANS SET", {EmitForm::kTranslucency, "A_TransSet"}, DDF_ParsePercentArgument},
    {"MLOOK FACE", {EmitForm::kPlain, "A_MlookFace"}, DDF_ParseSlopeArgument},
    {"ACTIVATE LINETYPE", {EmitForm::kPlain, "A_ActivateLineType"}, DDF_ParseIntPairArgument},
    {"SET TICS", {EmitForm::kPlain, "A_SetTics"}, DDF_ParseIntegerArgument},
    {"SET SPEED", {EmitForm::kPlain, "A_SetSpeed"}, DDF_ParseFloatArgument},
    {"!PLAYER SCREAM", {EmitForm::kPlain, "A_PlayerScream"}, nullptr},
};

// Loads the items of one STATES(label) command; false after a fatal error.
inline bool LoadStates(Kiln& run, TestObject& obj, const char* label, const std::vector<const char*>& items) {
  try {
    for (std::size_t i = 0; i < items.size(); ++i)
      LoadStatesItem(run, label, items[i], static_cast<int>(i), i + 1 == items.size(), kTestStarters,
                               "IDLE", kTestActions, obj);
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

// Resolves the object's frames as its entry end would; false after a fatal error.
inline bool FinishStates(Kiln& run, const TestObject& obj) {
  try {
    DDF_StateResolveRange(run, obj.first_state, obj.last_state);
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

class StatesFixture : public ::testing::Test {
 protected:
  bool Load(TestObject& obj, const char* label, const std::vector<const char*>& items) {
    return LoadStates(t.run, obj, label, items);
  }
  bool Finish(const TestObject& obj) { return FinishStates(t.run, obj); }
  const StateFrame& Frame(int32_t n) const { return t.run.states->frames.at(static_cast<std::size_t>(n)); }

  TestRun t;
};

}  // namespace kiln_test

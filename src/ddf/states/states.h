// The one state table of a run: every frame of every thing, inline attack
// object and weapon, numbered in reading order (state 0 is the null state),
// the frame-item parser and the resolution of label references.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ddf/reader/commands.h"

struct Kiln;
struct StateFrame;

// How an action's call is written into the generated script.
enum class EmitForm : uint8_t { None, Plain, AttackHolder, Jump, Sound, Translucency };

struct Emitter {
  EmitForm form = EmitForm::None;
  const char* call = nullptr;  // e.g. "A_Look"; nullptr for actions without a call
};

// The parsed argument of a frame's action. Which member holds the value
// depends on the argument parser; kind None means no argument was stored.
struct ActionParam {
  enum class Kind : uint8_t { None, Int, IntPair, Float, Attack, Sound, Thing };
  Kind kind = Kind::None;
  int32_t ints[2] = {0, 0};
  float value = 0.0f;       // Float kinds: float, percent, slope, jump chance
  const void* ref = nullptr;  // Attack: const AttackDef*, Sound: const SfxRef*, Thing: const ThingDef*

  bool present() const { return kind != Kind::None; }
};

struct StateFrame {
  std::string sprite;
  int16_t frame = 0;
  int16_t bright = 0;
  int32_t tics = -1;
  std::optional<std::string> label;
  Emitter emitter;
  ActionParam action_param;
  int32_t nextstate = 0;
  int32_t jumpstate = -1;
};

using ParamParser = void (*)(Kiln& run, const char* argument, StateFrame& frame);

// One row of an action table; a table ends with a row whose keyword is null.
// A leading '!' marks an obsolete keyword that still works.
struct ActionEntry {
  const char* keyword;
  Emitter emitter;
  ParamParser param_parser;
};

// One row of a label table: the label, its default redirect, and the field of
// the object record that receives the label's first state.
struct StateStarter {
  const char* label;
  const char* redirect;
  FieldAccess field;  // int32_t state number inside the object record
};

struct StateTable {
  std::vector<StateFrame> frames;  // index = state number
  // Label names used by redirects and jumps (RedirectNames); pending
  // references point here. Indexed by their DDF_NameKey.
  std::vector<std::string> redirect_names;
  std::unordered_map<std::string, int> redirect_index;
  // Per range of states (first << 32 | last): label key -> first state.
  std::unordered_map<uint64_t, std::unordered_map<std::string, int32_t>> range_labels;
  // Per action table: keyword key -> first row with that keyword.
  std::unordered_map<const ActionEntry*, std::unordered_map<std::string, int>> action_index;
};

// A pending reference to a label: (index + 1) * 65536 + offset.
constexpr int32_t kStateLabelUnit = 65536;
constexpr int32_t kStateMaxOffset = 65535;

void DDF_StateInitTable(Kiln& run);
// The leading decimal integer of a text (0 when there is none), held to 32 bits.
int32_t DDF_StateLeadingDecimal(const char* text);
// Splits LABEL or LABEL:N into the label (the text before the first colon)
// and the returned offset of frame N counted from 0: N - 1, or 0 when N is
// missing, not a number or below 1.
int32_t DDF_StateLabelOffset(const char* text, std::string* label);
int DDF_StateRedirectIndex(Kiln& run, const char* name);
// The pending reference to frame `offset` (from 0) of the label; the offset
// is held to the 0..65535 the reference has room for.
int32_t DDF_StatePendingLabel(Kiln& run, const char* label, int64_t offset);

// One frame item cut at the ':' characters outside round brackets. A
// redirector (#LABEL or #LABEL:N) gives fields {LABEL} or {LABEL, N}.
struct StateFields {
  std::vector<std::string> fields;  // at most 10
  bool redirector = false;
};
StateFields DDF_StateSplitFields(Kiln& run, const char* item);
// Splits an action field KEYWORD(ARGUMENT); without brackets the argument is empty.
void DDF_StateSplitAction(const char* action, std::string* keyword, std::string* argument);

// The label of a STATES(label) command, or false when the command is not one
// (no closing bracket, or a label that is empty or longer than 64 characters).
bool DDF_StateCommandLabel(const char* command, std::string* label);
// The first row of a label table (ended by a null label) naming the label.
const StateStarter* DDF_StateStarterLookup(const StateStarter* table, const char* label);
// One item of a STATES(label) command of an object whose record is `record`:
// the label's row gives the destination field and, for the last item, the
// redirect; a label of the object's own ends in `own_label_redirect`.
void DDF_StateLoadCommandItem(Kiln& run, const char* label, const char* item, int index, bool last,
                              const StateStarter* starters, const char* own_label_redirect,
                              const ActionEntry* actions, void* record, int32_t* first_state, int32_t* last_state);

// Parses one item of a STATES command (see the frame and redirector forms).
void DDF_MainLoadStates(Kiln& run, const char* item, const char* label, int32_t* first_state, int32_t* last_state,
                        int32_t* label_state, int index, const char* redirect, const ActionEntry* actions);

void DDF_StateResolveRange(Kiln& run, int32_t first, int32_t last);
int32_t DDF_StateLabelLookup(Kiln& run, int32_t first, int32_t last, const char* name);
int32_t DDF_ResolveDirector(Kiln& run, int32_t first, int32_t last, const char* text);

// Action argument parsers shared by the thing and weapon action tables.
void DDF_StateGetInteger(Kiln& run, const char* argument, StateFrame& frame);
void DDF_StateGetIntPair(Kiln& run, const char* argument, StateFrame& frame);
void DDF_StateGetFloat(Kiln& run, const char* argument, StateFrame& frame);
void DDF_StateGetPercent(Kiln& run, const char* argument, StateFrame& frame);
void DDF_StateGetSlope(Kiln& run, const char* argument, StateFrame& frame);
void DDF_StateGetJump(Kiln& run, const char* argument, StateFrame& frame);
void DDF_StateParamAttack(Kiln& run, const char* argument, StateFrame& frame);
void DDF_StateParamSound(Kiln& run, const char* argument, StateFrame& frame);

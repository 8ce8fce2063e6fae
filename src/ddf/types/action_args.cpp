/*
 * Turns the text argument of a frame action into the typed value kept in the frame's action_param.
 * The number parsers read into locals and store last; malformed text ends in DDF_ReportError,
 * which is fatal, so the store is reached only with values that were really read. The jump parser
 * splits its result: the chance goes to the frame, the target to the links of the newest state.
 * Attack and sound names are passed on to the lookups of those types.
 */
#include "ddf/types/action_args.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/sounds.h"
#include "ddf/types/types_run.h"
#include "support/ascii.h"
#include "support/report.h"

namespace {

const char* SkipSpace(const char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}

// A label part of a JUMP argument longer than this is refused.
constexpr std::size_t kMaxJumpLabel = 75;

}  // namespace

void DDF_ParseIntegerArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  if (!*argument) return;
  int32_t v;
  if (!ReadInteger(argument, 0, &v)) DDF_ReportError(run, "DDF_StateGetInteger: bad value: %s\n", argument);
  frame.action_param = ActionParam::Int(v);
}

void DDF_ParseIntPairArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  if (!*argument) return;
  int32_t a, b;
  // ReadInteger gives the position after the number, or null on failure. For "3 ,5" a becomes 3,
  // the space is skipped, the comma is stepped over and b is read from "5".
  const char* p = ReadInteger(argument, 0, &a);
  bool ok = p != nullptr;
  if (ok) {
    p = SkipSpace(p);
    ok = *p == ',';
    if (ok) ++p;
  }
  if (!ok || !ReadInteger(p, 0, &b)) DDF_ReportError(run, "DDF_StateGetIntPair: bad values: %s\n", argument);
  frame.action_param = ActionParam::IntPair(a, b);
}

void DDF_ParseFloatArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  if (!*argument) return;
  float f;
  if (!ScanFloat(argument, &f)) DDF_ReportError(run, "DDF_StateGetFloat: bad value: %s\n", argument);
  frame.action_param = ActionParam::Float(f);
}

void DDF_ParsePercentArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  if (!*argument) return;
  float f;
  // A NaN is no percentage either.
  if (!ScanFloat(argument, &f) || !(f >= 0.0f))
    DDF_ReportError(run, "DDF_StateGetPercent: Bad percentage: %s\n", argument);
  // An argument of 50 is stored as 0.5. Only negative values and NaN are refused, so 250 passes
  // and gives 2.5.
  frame.action_param = ActionParam::Float(static_cast<float>(static_cast<double>(f) * 0.01));
}

void DDF_ParseSlopeArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  if (!*argument) return;
  float degrees;
  if (!ScanFloat(argument, &degrees)) DDF_ReportError(run, "DDF_StateGetSlope: bad value: %s\n", argument);
  frame.action_param = ActionParam::Float(SlopeFromDegrees(degrees));
}

void DDF_ParseJumpArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  if (!*argument) return;
  float chance = 1.0f;
  const char* comma = std::strchr(argument, ',');
  // Without a comma the chance stays 1.0.
  if (comma) DDF_ParsePercent(run, comma + 1, chance);
  // The label part is LABEL or LABEL:N before the comma.
  const std::string_view part =
      comma ? std::string_view(argument, static_cast<std::size_t>(comma - argument)) : std::string_view(argument);
  if (part.empty()) DDF_ReportError(run, "DDF_StateGetJump: missing label !\n");
  // The limit counts the whole part, including any :N, so 75 characters pass and 76 are refused.
  if (part.size() > kMaxJumpLabel) DDF_ReportError(run, "DDF_StateGetJump: label name too long !\n");
  std::string label;
  const int32_t offset = LabelOffset(part, &label);
  // For SEE:3 the label is SEE and the offset 2, counted from 0.
  DDF_StateNewestLinks(run).jump = PendingLabel(run, label.c_str(), offset);
  frame.action_param = ActionParam::Float(chance);
}

void DDF_ParseAttackArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  // The test matters because DDF_AttackLookup treats an empty name as fatal. An unknown name
  // stores a null attack after a warning.
  if (*argument) frame.action_param = ActionParam::Attack(DDF_AttackLookup(run, argument));
}

void DDF_ParseSoundArgument(TypesRun& run, const char* argument, StateFrame& frame) {
  if (*argument) frame.action_param = ActionParam::Sound(DDF_SfxResolve(run, argument));
}

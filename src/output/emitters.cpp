#include "output/emitters.h"

#include "ddf/states/states.h"
#include "output/attack_block.h"
#include "output/names.h"
#include "output/output_file.h"
#include "support/kiln.h"

namespace {

// " { %s(); ", put together by hand as the rest of the state line is.
void EmitPlain(ScriptWriter& out, const StateFrame& frame) {
  OutputFile& file = OutputCurrent(out.run);
  OutputAppend(file, " { ");
  OutputAppend(file, frame.emitter.call);
  OutputAppend(file, "(); ");
  if (frame.action_param.present()) OutputAppend(file, "/* PAR */ ");
}

// The attack is passed through a temporary holder object that lives for the
// length of the call.
void EmitAttackHolder(ScriptWriter& out, const StateFrame& frame) {
  const ActionParam& param = frame.action_param;
  const AttackDef* attack =
      param.kind == ActionParam::Kind::Attack ? static_cast<const AttackDef*>(param.ref) : nullptr;
  if (!attack) {
    OutPrintf(out.run, " { %s(NULL); ", frame.emitter.call);
    return;
  }
  OutWrite(out.run, "\n\t{\n\t\tAttackHolder tmp;\n\n\t\ttmp = SpawnObject(AttackHolder, none);\n\t");
  WriteAttackBlock(out, attack, "\ttmp.Attack");
  OutPrintf(out.run, "\t\t%s(&tmp.Attack);\n", frame.emitter.call);
  OutWrite(out.run, "\t\ttmp.Destroy();\n\t");
}

// A jump or sound action read without an argument has nothing to pass.
bool EmitEmptyCall(ScriptWriter& out, const StateFrame& frame) {
  if (frame.action_param.present()) return false;
  OutPrintf(out.run, " { %s(); ", frame.emitter.call);
  return true;
}

void EmitJump(ScriptWriter& out, const StateFrame& frame) {
  if (EmitEmptyCall(out, frame)) return;
  double chance = frame.action_param.value;
  OutPrintf(out.run, " { %s(", frame.emitter.call);
  if (frame.jumpstate != 0)
    OutPrintf(out.run, "%1.2f, 'S_%d'", chance, frame.jumpstate);
  else
    OutPrintf(out.run, "%1.2f, 'S_NULL'", chance);
  OutWrite(out.run, "); ");
}

void EmitSound(ScriptWriter& out, const StateFrame& frame) {
  if (EmitEmptyCall(out, frame)) return;
  const SfxRef* sound = static_cast<const SfxRef*>(frame.action_param.ref);
  OutPrintf(out.run, " { %s('%s'); ", frame.emitter.call, out.SoundName(sound));
}

void EmitTranslucency(ScriptWriter& out, const StateFrame& frame) {
  int32_t percent = 0;
  if (frame.action_param.present()) {
    percent = TranslucencyPercent(frame.action_param.value);
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
  }
  OutPrintf(out.run, " { %s(%d); ", frame.emitter.call, percent);
}

}  // namespace

void EmitAction(ScriptWriter& out, const StateFrame& frame) {
  if (!frame.emitter.call) {
    OutWrite(out.run, " { ");
    return;
  }
  switch (frame.emitter.form) {
    case EmitForm::Plain: EmitPlain(out, frame); return;
    case EmitForm::AttackHolder: EmitAttackHolder(out, frame); return;
    case EmitForm::Jump: EmitJump(out, frame); return;
    case EmitForm::Sound: EmitSound(out, frame); return;
    case EmitForm::Translucency: EmitTranslucency(out, frame); return;
    case EmitForm::None: break;
  }
  OutWrite(out.run, " { ");
}

void WriteStateLine(ScriptWriter& out, int32_t number) {
  const StateFrame& frame = out.run.states->frames[static_cast<std::size_t>(number)];
  // The state lines are the bulk of the output, so they are put together
  // here rather than by OutPrintf.
  OutputFile& file = OutputCurrent(out.run);
  // "\t// %s\n" with the label.
  if (frame.label) {
    OutputAppend(file, "\t// ");
    OutputAppend(file, out.CommentView(frame.label->c_str()));
    OutputAppend(file, "\n");
  }
  // "\tS_%d('%s', %d" [" | FF_FULLBRIGHT"] ", %d.0 / 35.0, " or ", -1.0, " then "S_%d)" or "S_NULL)".
  OutputAppend(file, "\tS_");
  OutputAppendDecimal(file, number);
  OutputAppend(file, "('");
  OutputAppend(file, out.LiteralView(frame.sprite.c_str(), '\''));
  OutputAppend(file, "', ");
  OutputAppendDecimal(file, frame.frame);
  if (frame.bright) OutputAppend(file, " | FF_FULLBRIGHT");
  if (frame.tics < 0) {
    OutputAppend(file, ", -1.0, ");
  } else {
    OutputAppend(file, ", ");
    OutputAppendDecimal(file, frame.tics);
    OutputAppend(file, ".0 / 35.0, ");
  }
  if (frame.nextstate != 0) {
    OutputAppend(file, "S_");
    OutputAppendDecimal(file, frame.nextstate);
    OutputAppend(file, ")");
  } else {
    OutputAppend(file, "S_NULL)");
  }
  EmitAction(out, frame);
  OutputAppend(file, "}\n");
}

void WriteStateBlock(ScriptWriter& out, int32_t first, int32_t last) {
  if (first == 0 && last == 0) return;
  OutWrite(out.run, "__states__\n{\n");
  // The readers give every object a range inside the table; a range past its
  // end is cut rather than read out of bounds.
  int32_t end = static_cast<int32_t>(out.run.states->frames.size()) - 1;
  for (int32_t n = first; n <= last && n <= end; ++n) WriteStateLine(out, n);
  OutWrite(out.run, "}\n\n");
}

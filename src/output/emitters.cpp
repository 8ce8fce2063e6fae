#include "output/emitters.h"

#include <algorithm>

#include "ddf/states/states.h"
#include "ddf/types/types_run.h"
#include "output/attack_block.h"
#include "output/names.h"
#include "output/print.h"

namespace {

void EmitPlain(ScriptWriter& out, const StateFrame& frame) {
  Print<" { %s(); %s">(out.file, frame.emitter.call, frame.action_param.present() ? "/* PAR */ " : "");
}

// The attack is passed through a temporary holder object that lives for the
// length of the call.
void EmitAttackHolder(ScriptWriter& out, const StateFrame& frame) {
  const AttackDef* attack = frame.action_param.attack();
  if (!attack) {
    Print<" { %s(NULL); ">(out.file, frame.emitter.call);
    return;
  }
  OutWrite(out.file, "\n\t{\n\t\tAttackHolder tmp;\n\n\t\ttmp = SpawnObject(AttackHolder, none);\n\t");
  WriteAttackBlock(out, attack, "\ttmp.Attack");
  Print<"\t\t%s(&tmp.Attack);\n">(out.file, frame.emitter.call);
  OutWrite(out.file, "\t\ttmp.Destroy();\n\t");
}

// A jump or sound action read without an argument has nothing to pass.
bool EmitEmptyCall(ScriptWriter& out, const StateFrame& frame) {
  if (frame.action_param.present()) return false;
  Print<" { %s(); ">(out.file, frame.emitter.call);
  return true;
}

void EmitJump(ScriptWriter& out, const StateFrame& frame) {
  if (EmitEmptyCall(out, frame)) return;
  const double chance = frame.action_param.number();
  if (frame.jumpstate != 0)
    Print<" { %s(%1.2f, 'S_%d'); ">(out.file, frame.emitter.call, chance, frame.jumpstate);
  else
    Print<" { %s(%1.2f, 'S_NULL'); ">(out.file, frame.emitter.call, chance);
}

void EmitSound(ScriptWriter& out, const StateFrame& frame) {
  if (EmitEmptyCall(out, frame)) return;
  Print<" { %s('%s'); ">(out.file, frame.emitter.call, out.SoundName(frame.action_param.sound()));
}

void EmitTranslucency(ScriptWriter& out, const StateFrame& frame) {
  int32_t percent = 0;
  if (frame.action_param.present()) {
    percent = TranslucencyPercent(frame.action_param.number());
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
  }
  Print<" { %s(%d); ">(out.file, frame.emitter.call, percent);
}

}  // namespace

void EmitAction(ScriptWriter& out, const StateFrame& frame) {
  if (!frame.emitter.call) {
    OutWrite(out.file, " { ");
    return;
  }
  switch (frame.emitter.form) {
    case EmitForm::kPlain: EmitPlain(out, frame); return;
    case EmitForm::kAttackHolder: EmitAttackHolder(out, frame); return;
    case EmitForm::kJump: EmitJump(out, frame); return;
    case EmitForm::kSound: EmitSound(out, frame); return;
    case EmitForm::kTranslucency: EmitTranslucency(out, frame); return;
    case EmitForm::kNone: break;
  }
  OutWrite(out.file, " { ");
}

void WriteStateLine(ScriptWriter& out, int32_t number) {
  const StateFrame& frame = out.run.states->frames.state(number);
  OutputFile& file = out.file;
  if (frame.label) Print<"\t// %s\n">(file, out.CommentView(frame.label->c_str()));
  Print<"\tS_%d('%s', %d%s, ">(file, number, out.LiteralView(frame.sprite.c_str(), '\''), frame.frame,
            frame.bright ? " | FF_FULLBRIGHT" : "");
  if (frame.tics < 0)
    OutWrite(file, "-1.0, ");
  else
    Print<"%d.0 / 35.0, ">(file, frame.tics);
  if (frame.nextstate != 0)
    Print<"S_%d)">(file, frame.nextstate);
  else
    OutWrite(file, "S_NULL)");
  EmitAction(out, frame);
  OutWrite(file, "}\n");
}

void WriteStateBlock(ScriptWriter& out, int32_t first, int32_t last) {
  if (first == 0 && last == 0) return;
  OutWrite(out.file, "__states__\n{\n");
  // The readers give every object a range inside the table; a range past its
  // end is cut rather than read out of bounds.
  const int32_t stop = std::min(last, out.run.states->frames.last_state());
  // The sounds the frames play lie anywhere in memory: ask for all of them
  // before the first line is written, so that their reads overlap.
  for (int32_t n = first; n <= stop; ++n)
    if (const SfxRef* sound = out.run.states->frames.state(n).action_param.sound())
      PrefetchSoundRef(sound);
  for (int32_t n = first; n <= stop; ++n) WriteStateLine(out, n);
  OutWrite(out.file, "}\n\n");
}

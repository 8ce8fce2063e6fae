#include "ddf/states/states.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/report.h"

namespace {

bool IsRemove(const char* label) {
  return NameFirstChar(label) == 'R' && DDF_NameCompare(label, "REMOVE") == 0;
}

// Ranges up to this many frames (those of a usual object) are searched
// frame by frame; larger ones get an index.
constexpr int32_t kScannedRange = 64;

// The first state of every label in a range, by name key; built once per
// large range, whose labels never change.
const NameKeyIndex& RangeLabels(StateTable& table, int32_t first, int32_t last) {
  uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) | static_cast<uint32_t>(last);
  auto [it, inserted] = table.range_labels.try_emplace(key);
  if (inserted) {
    for (int32_t i = first; i <= last; ++i) {
      const auto& label = table.frames[static_cast<std::size_t>(i)].label;
      if (!label) continue;
      it->second.AddName(label->c_str(), i);  // keeps the lowest number
    }
  }
  return it->second;
}

// The lowest state of the range whose label equals `name`, or -1.
int32_t FindLabel(StateTable& table, int32_t first, int32_t last, const char* name) {
  const int32_t top = static_cast<int32_t>(table.frames.size()) - 1;
  if (last > top) last = top;
  if (first < 0) first = 0;
  if (last - first < kScannedRange) {
    // A label spelt exactly as the name equals it, unless the name ends in
    // a blank (such a name equals none).
    const std::string_view text(name);
    const bool plain = text.empty() || (text.back() != ' ' && text.back() != '_');
    const char name_first = NameFirstChar(name);
    for (int32_t i = first; i <= last; ++i) {
      const auto& label = table.frames[static_cast<std::size_t>(i)].label;
      if (label && label.first_char() == name_first &&
          ((plain && *label == text) || DDF_NameCompare(label->c_str(), name) == 0))
        return i;
    }
    return -1;
  }
  return RangeLabels(table, first, last).FindName(name);
}

}  // namespace

// The first state with that label; IDLE falls back to SPAWN.
int32_t DDF_StateLabelLookup(StatesRun& run, int32_t first, int32_t last, const char* name) {
  StateTable& table = *run.states;
  int32_t state = FindLabel(table, first, last, name);
  if (state >= 0) return state;
  if (DDF_NameCompare(name, "IDLE") == 0) {
    state = FindLabel(table, first, last, "SPAWN");
    if (state >= 0) return state;
    name = "SPAWN";
  }
  DDF_ReportError(run, "Unknown label `%s' (object has no such frames).\n", name);
}

namespace {

// The state that `link` of state `state` of the range names.
int32_t ResolveLink(StatesRun& run, int32_t first, int32_t last, int32_t state, const PendingLink& link) {
  switch (link.to) {
    case PendingLink::To::kNone:
      return 0;
    case PendingLink::To::kNext:
      return state == last ? 0 : state + 1;
    case PendingLink::To::kLabel:
      break;
  }
  const std::string& name = run.states->redirect_names[static_cast<std::size_t>(link.name)];
  return DDF_StateLabelLookup(run, first, last, name.c_str()) + link.offset;
}

// The one shared copy of a label text.
const FrameLabel& SharedLabel(StateTable& table, std::string_view key) {
  const std::size_t hash = NameIndex<FrameLabel>::Hash(key);
  if (const FrameLabel* known = table.label_texts.Find(key, hash)) return *known;
  table.label_texts.Insert(key, hash, FrameLabel(key));
  return *table.label_texts.Find(key, hash);
}

// The only characters that matter when an item is cut into fields.
struct SplitStops {
  bool stop[256] = {};
  constexpr SplitStops() {
    for (unsigned char c : {'\0', '(', ')', ':'}) stop[c] = true;
  }
};
constexpr SplitStops kSplitStops;

// The first character at or after `p` that is one of those.
char* SkipPlain(char* p) {
  while (!kSplitStops.stop[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// From an opening bracket to the one that closes it (brackets nest); the
// end of the item before it is fatal.
char* SkipBrackets(StatesRun& run, const char* item, char* p) {
  int depth = 0;
  for (;; ++p) {
    p = SkipPlain(p);
    if (*p == '(') {
      ++depth;
    } else if (*p == ')') {
      if (--depth == 0) return p;
    } else if (*p == '\0') {
      DDF_ReportError(run, "Unclosed ( bracket in states: %s\n", item);
    }
  }
}

void LoadRedirector(StatesRun& run, const char* item, const StateFields& split, int32_t* first_state,
                    int32_t* last_state) {
  if (*first_state == 0) DDF_ReportError(run, "Redirector used without any states (`%s')\n", item);
  const char* label = split[0];
  const int32_t offset = split.size() > 1 ? FrameOffset(split[1]) : 0;
  const PendingLink next = IsRemove(label) ? PendingLink{PendingLink::To::kNone} : PendingLabel(run, label, offset);
  DDF_StateLinks(run, *last_state).next = next;
}

}  // namespace

int32_t FrameOffset(const char* number) {
  const int32_t n = LeadingDecimal(number);
  return n >= 1 ? n - 1 : 0;
}

int32_t LabelOffset(std::string_view text, std::string* label) {
  const std::size_t colon = text.find(':');
  label->assign(text.substr(0, colon));
  return colon == std::string_view::npos ? 0 : FrameOffset(text.data() + colon + 1);
}

void DDF_StateInitTable(StatesRun& run) {
  run.states = std::make_unique<StateTable>();
  run.states->frames.emplace_back();
}

int DDF_StateRedirectIndex(StatesRun& run, const char* name) {
  StateTable& table = *run.states;
  int known = table.redirect_index.FindName(name);
  if (known >= 0) return known;
  // A name that equals no name (it ends in a blank) gets an entry of its own
  // every time, as a search of the list would never find it.
  int next = static_cast<int>(table.redirect_names.size());
  table.redirect_index.AddName(name, next);
  table.redirect_names.emplace_back(name);
  return next;
}

PendingLink PendingLabel(StatesRun& run, const char* label, int64_t offset) {
  if (offset < 0) offset = 0;
  if (offset > kStateMaxOffset) offset = kStateMaxOffset;
  const int name = DDF_StateRedirectIndex(run, label);
  if (name >= kStateMaxRedirectNames) DDF_ReportError(run, "Too many different state labels in redirects and jumps\n");
  return PendingLink{PendingLink::To::kLabel, name, static_cast<int32_t>(offset)};
}

PendingLinks& DDF_StateLinks(StatesRun& run, int32_t state) {
  StateTable& table = *run.states;
  const int64_t at = int64_t{state} - table.pending_first;
  if (at < 0 || at >= static_cast<int64_t>(table.pending.size()))
    LogFatal(run, "DDF_StateLinks: state %d is not pending\n", static_cast<int>(state));
  return table.pending[static_cast<std::size_t>(at)];
}

PendingLinks& DDF_StateNewestLinks(StatesRun& run) { return DDF_StateLinks(run, run.states->frames.last_state()); }

void DDF_StateSplitFields(StatesRun& run, const char* item, StateFields& split) {
  // The fields are cut in a copy of the item: each field's end becomes a '\0'.
  split.text.assign(item);
  split.count = 0;
  split.redirector = false;
  char* const text = split.text.data();
  char* start = text;     // of the field being read
  std::size_t count = 0;  // fields cut so far
  for (char* p = text;; ++p) {
    p = SkipPlain(p);
    if (*p == '(') {
      p = SkipBrackets(run, item, p);  // a ':' between brackets ends no field
      continue;
    }
    if (*p == ')') DDF_ReportError(run, "Mismatched ) bracket in states: %s\n", item);
    // A ':' or the end of the item ends the field.
    const bool end = *p == '\0';
    *p = '\0';
    if (*start == '#') {
      split.start[0] = static_cast<std::size_t>(start + 1 - text);
      split.length[0] = static_cast<std::size_t>(p - start - 1);
      split.count = 1;
      if (!end) {
        split.start[1] = static_cast<std::size_t>(p + 1 - text);
        split.length[1] = split.text.size() - split.start[1];
        split.count = 2;
      }
      split.redirector = true;
      return;
    }
    split.start[count] = static_cast<std::size_t>(start - text);
    split.length[count] = static_cast<std::size_t>(p - start);
    if (++count == StateFields::kMaxFields || end) {  // the rest of a long item is ignored
      split.count = count;
      return;
    }
    start = p + 1;
  }
}

void DDF_StateSplitAction(std::string_view action, std::string_view* keyword, std::string_view* argument) {
  // The closing bracket is looked at first: most actions have no argument.
  if (action.size() >= 4 && action.back() == ')') {
    std::size_t open = action.find('(');
    if (open != std::string_view::npos) {
      *keyword = action.substr(0, open);
      *argument = action.substr(open + 1, action.size() - open - 2);
      return;
    }
  }
  *keyword = action;
  *argument = std::string_view();
}

void DDF_LoadStates(StatesRun& run, const char* item, std::string_view label, int32_t* first_state, int32_t* last_state,
                        int32_t* label_state, int index, const char* redirect, const ActionTable& actions) {
  StateTable& table = *run.states;
  StateFields& f = table.split;
  DDF_StateSplitFields(run, item, f);
  if (f.redirector) {
    LoadRedirector(run, item, f, first_state, last_state);
    return;
  }
  if (f.size() < 5) {
    if (std::strchr(item, '['))
      DDF_ReportError(run, "DDF_MainLoadStates: Bad state '%s', possibly missing ';'\n", item);
    DDF_ReportError(run, "Bad state '%s'\n", item);
  }

  auto& frames = table.frames;
  frames.emplace_back();
  const int32_t n = frames.last_state();
  StateFrame& frame = frames.back();
  if (table.pending.empty()) table.pending_first = n;
  PendingLinks& links = table.pending.emplace_back();
  if (*first_state == 0) *first_state = n;
  *last_state = n;

  if (index == 0) {
    if (label_state) *label_state = n;
    frame.label = SharedLabel(table, label);
  }
  if (redirect) links.next = IsRemove(redirect) ? PendingLink{PendingLink::To::kNone} : PendingLabel(run, redirect, 0);

  if (f.length[0] != 4)
    DDF_ReportError(run, "DDF_MainLoadStates: Sprite names must be 4 characters long '%s'.\n", f[0]);
  frame.sprite = f.view(0);

  char letter = f[1][0];  // '\0' for an empty field
  if (letter < 'A' || letter > ']') DDF_ReportError(run, "DDF_MainLoadStates: Illegal sprite index: %s\n", f[1]);
  frame.frame = static_cast<int16_t>(letter - 'A');

  frame.tics = LeadingDecimal(f[2]);

  std::string_view lighting = f.view(3);
  if (lighting == "BRIGHT")
    frame.bright = 1;
  else if (lighting != "NORMAL")
    DDF_ReportWarning(run, "DDF_MainLoadStates: Lighting is not BRIGHT or NORMAL\n");

  // Without brackets the field is the keyword; with them the keyword and
  // the argument are copied out as two texts, one after the other.
  std::string_view keyword, argument;
  DDF_StateSplitAction(f.view(4), &keyword, &argument);
  const char* keyword_text = f[4];
  const char* argument_text = "";
  if (keyword.size() != f.length[4]) {
    std::string& texts = table.action_text;
    texts.assign(keyword);
    texts.push_back('\0');
    texts.append(argument);
    keyword_text = texts.c_str();
    argument_text = texts.c_str() + keyword.size() + 1;
  }
  int row = actions.Find(std::string_view(keyword_text, keyword.size()));
  if (row < 0) {
    DDF_ReportWarning(run, "Unknown code pointer: %s\n", f[4]);
  } else {
    const ActionEntry& action = actions[static_cast<std::size_t>(row)];
    if (action.keyword[0] == '!') DDF_ReportWarning(run, "The ddf %s action is obsolete !\n", action.keyword + 1);
    frame.emitter = action.emitter;
    if (action.param_parser) action.param_parser(run.types_run, argument_text, frame);
  }

  if (f.size() >= 6) DDF_ReportWarning(run, "Misc1 and Misc2 are no longer used.\n");
}

void DDF_StateResolveRange(StatesRun& run, int32_t first, int32_t last) {
  if (first > last) return;
  StateTable& table = *run.states;
  // The first and the last state are pending, so all between them are.
  DDF_StateLinks(run, first);
  const PendingLinks* links = &DDF_StateLinks(run, last) - (last - first);
  for (int32_t i = first; i <= last; ++i, ++links) {
    StateFrame& frame = table.frames[static_cast<std::size_t>(i)];
    frame.nextstate = ResolveLink(run, first, last, i, links->next);
    frame.jumpstate = ResolveLink(run, first, last, i, links->jump);
  }
  // The object read last is resolved: no frame is pending any more.
  if (last == table.frames.last_state()) table.pending.clear();
}

int32_t DDF_ResolveDirector(StatesRun& run, int32_t first, int32_t last, const char* text) {
  std::string label;
  int32_t offset = LabelOffset(text, &label);
  if (label.empty()) DDF_ReportError(run, "Bad Director `%s' : Nothing after divide\n", text);
  int32_t state = DDF_StateLabelLookup(run, first, last, label.c_str());
  return static_cast<int32_t>(int64_t{state} + offset);
}

#include "ddf/states/states.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#include "support/kiln.h"
#include "support/report.h"

namespace {

constexpr std::size_t kMaxFields = 10;

bool IsRemove(const char* label) { return DDF_NameCompare(label, "REMOVE") == 0; }

using LabelMap = std::unordered_map<std::string, int32_t>;

// The first state of every label in a range, by name key. Built once per
// range and kept: the frames of a range never change their labels, and so
// every lookup within an object costs the same whatever its frame count.
const LabelMap& RangeLabels(StateTable& table, int32_t first, int32_t last) {
  const int32_t top = static_cast<int32_t>(table.frames.size()) - 1;
  if (last > top) last = top;
  if (first < 0) first = 0;
  uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) | static_cast<uint32_t>(last);
  auto [it, inserted] = table.range_labels.try_emplace(key);
  if (inserted) {
    for (int32_t i = first; i <= last; ++i) {
      const auto& label = table.frames[static_cast<std::size_t>(i)].label;
      if (!label) continue;
      NameKey k = DDF_NameKey(label->c_str());
      if (k.matchable) it->second.emplace(std::move(k.key), i);  // keeps the lowest number
    }
  }
  return it->second;
}

int32_t FindLabel(const LabelMap& labels, const char* name) {
  NameKey k = DDF_NameKey(name);
  if (!k.matchable) return -1;
  auto it = labels.find(k.key);
  return it == labels.end() ? -1 : it->second;
}

// The first state with that label; IDLE falls back to SPAWN.
int32_t LookupLabel(Kiln& run, const LabelMap& labels, const char* name) {
  int32_t state = FindLabel(labels, name);
  if (state >= 0) return state;
  if (DDF_NameCompare(name, "IDLE") == 0) {
    state = FindLabel(labels, "SPAWN");
    if (state >= 0) return state;
    name = "SPAWN";
  }
  DDF_ReportError(run, "Unknown label `%s' (object has no such frames).\n", name);
}

int32_t ResolveReference(Kiln& run, const LabelMap& labels, int32_t value, int32_t state, int32_t last) {
  if (value == -1) return 0;
  // Pending values are -1, 0 or label references, never other negatives.
  int32_t label_part = value / kStateLabelUnit;
  if (label_part == 0) return state == last ? 0 : state + 1;
  std::size_t k = static_cast<std::size_t>(label_part - 1);
  const auto& names = run.states->redirect_names;
  if (k >= names.size()) LogFatal(run, "DDF_StateResolveRange: bad state reference %d\n", value);
  return LookupLabel(run, labels, names[k].c_str()) + value % kStateLabelUnit;
}

// The row of an action table for a keyword: the first row whose keyword
// (without its obsolete mark) equals it by DDF_NameCompare, or -1.
int FindAction(Kiln& run, const ActionEntry* actions, const char* keyword) {
  auto& index = run.states->action_index;
  auto found = index.find(actions);
  if (found == index.end()) {
    std::unordered_map<std::string, int> rows;
    for (const ActionEntry* row = actions; row->keyword; ++row) {
      const char* name = row->keyword[0] == '!' ? row->keyword + 1 : row->keyword;
      NameKey k = DDF_NameKey(name);
      if (k.matchable) rows.emplace(std::move(k.key), static_cast<int>(row - actions));
    }
    found = index.emplace(actions, std::move(rows)).first;
  }
  NameKey k = DDF_NameKey(keyword);
  if (!k.matchable) return -1;
  auto it = found->second.find(k.key);
  return it == found->second.end() ? -1 : it->second;
}

void LoadRedirector(Kiln& run, const char* item, const StateFields& split, int32_t* first_state,
                    int32_t* last_state) {
  if (*first_state == 0) DDF_ReportError(run, "Redirector used without any states (`%s')\n", item);
  const std::string& label = split.fields[0];
  int32_t value;
  if (IsRemove(label.c_str())) {
    value = -1;
  } else {
    int64_t offset = split.fields.size() > 1 ? int64_t{DDF_StateLeadingDecimal(split.fields[1].c_str())} - 1 : 0;
    value = DDF_StatePendingLabel(run, label.c_str(), offset);
  }
  run.states->frames[static_cast<std::size_t>(*last_state)].nextstate = value;
}

}  // namespace

int32_t DDF_StateLeadingDecimal(const char* text) {
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t DDF_StateLabelOffset(const char* text, std::string* label) {
  const char* colon = std::strchr(text, ':');
  if (!colon) {
    label->assign(text);
    return 0;
  }
  label->assign(text, colon);
  int32_t n = DDF_StateLeadingDecimal(colon + 1);
  return n >= 1 ? n - 1 : 0;
}

void DDF_StateInitTable(Kiln& run) {
  run.states = std::make_unique<StateTable>();
  run.states->frames.emplace_back();
}

int DDF_StateRedirectIndex(Kiln& run, const char* name) {
  StateTable& table = *run.states;
  NameKey k = DDF_NameKey(name);
  int next = static_cast<int>(table.redirect_names.size());
  if (k.matchable) {
    auto [it, inserted] = table.redirect_index.emplace(std::move(k.key), next);
    if (!inserted) return it->second;
  }
  // A name that equals no name (it ends in a blank) gets an entry of its own
  // every time, as a search of the list would never find it.
  table.redirect_names.emplace_back(name);
  return next;
}

int32_t DDF_StatePendingLabel(Kiln& run, const char* label, int64_t offset) {
  if (offset < 0) offset = 0;
  if (offset > kStateMaxOffset) offset = kStateMaxOffset;
  int64_t k = DDF_StateRedirectIndex(run, label);
  if (k + 1 > INT32_MAX / kStateLabelUnit) DDF_ReportError(run, "Too many different state labels in redirects and jumps\n");
  return static_cast<int32_t>((k + 1) * kStateLabelUnit + offset);
}

StateFields DDF_StateSplitFields(Kiln& run, const char* item) {
  StateFields split;
  int depth = 0;
  const char* start = item;
  for (const char* p = item;; ++p) {
    char c = *p;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) DDF_ReportError(run, "Mismatched ) bracket in states: %s\n", item);
      --depth;
    }
    if ((c == ':' || c == '\0') && depth <= 0) {
      if (*start == '#') {
        split.fields.clear();
        split.fields.emplace_back(start + 1, p);
        if (c == ':') split.fields.emplace_back(p + 1);
        split.redirector = true;
        return split;
      }
      split.fields.emplace_back(start, p);
      if (split.fields.size() == kMaxFields) return split;  // the rest of the item is ignored
      start = p + 1;
    }
    if (c == '\0') break;
  }
  if (depth > 0) DDF_ReportError(run, "Unclosed ( bracket in states: %s\n", item);
  return split;
}

void DDF_StateSplitAction(const char* action, std::string* keyword, std::string* argument) {
  std::size_t n = std::strlen(action);
  const char* open = std::strchr(action, '(');
  if (open && n >= 4 && action[n - 1] == ')') {
    keyword->assign(action, open);
    argument->assign(open + 1, action + n - 1);
  } else {
    keyword->assign(action);
    argument->clear();
  }
}

void DDF_MainLoadStates(Kiln& run, const char* item, const char* label, int32_t* first_state, int32_t* last_state,
                        int32_t* label_state, int index, const char* redirect, const ActionEntry* actions) {
  StateFields split = DDF_StateSplitFields(run, item);
  if (split.redirector) {
    LoadRedirector(run, item, split, first_state, last_state);
    return;
  }
  const std::vector<std::string>& f = split.fields;
  if (f.size() < 5) {
    if (std::strchr(item, '['))
      DDF_ReportError(run, "DDF_MainLoadStates: Bad state '%s', possibly missing ';'\n", item);
    DDF_ReportError(run, "Bad state '%s'\n", item);
  }

  std::vector<StateFrame>& frames = run.states->frames;
  frames.emplace_back();
  const int32_t n = static_cast<int32_t>(frames.size()) - 1;
  StateFrame& frame = frames.back();
  if (*first_state == 0) *first_state = n;
  *last_state = n;

  if (index == 0) {
    if (label_state) *label_state = n;
    if (label) frame.label = label;
  }
  if (redirect) frame.nextstate = IsRemove(redirect) ? -1 : DDF_StatePendingLabel(run, redirect, 0);

  if (f[0].size() != 4)
    DDF_ReportError(run, "DDF_MainLoadStates: Sprite names must be 4 characters long '%s'.\n", f[0].c_str());
  frame.sprite = f[0];

  char letter = f[1].empty() ? '\0' : f[1][0];
  if (letter < 'A' || letter > ']') DDF_ReportError(run, "DDF_MainLoadStates: Illegal sprite index: %s\n", f[1].c_str());
  frame.frame = static_cast<int16_t>(letter - 'A');

  frame.tics = static_cast<int32_t>(DDF_StateLeadingDecimal(f[2].c_str()));

  if (f[3] == "BRIGHT")
    frame.bright = 1;
  else if (f[3] != "NORMAL")
    DDF_ReportWarning(run, "DDF_MainLoadStates: Lighting is not BRIGHT or NORMAL\n");

  std::string keyword, argument;
  DDF_StateSplitAction(f[4].c_str(), &keyword, &argument);
  int row = FindAction(run, actions, keyword.c_str());
  if (row < 0) {
    DDF_ReportWarning(run, "Unknown code pointer: %s\n", f[4].c_str());
  } else {
    const ActionEntry& action = actions[row];
    if (action.keyword[0] == '!') DDF_ReportWarning(run, "The ddf %s action is obsolete !\n", action.keyword + 1);
    frame.emitter = action.emitter;
    frame.action_param = ActionParam{};
    if (action.param_parser) action.param_parser(run, argument.c_str(), frame);
  }

  if (f.size() >= 6) DDF_ReportWarning(run, "Misc1 and Misc2 are no longer used.\n");
}

void DDF_StateResolveRange(Kiln& run, int32_t first, int32_t last) {
  const LabelMap& labels = RangeLabels(*run.states, first, last);
  for (int32_t i = first; i <= last; ++i) {
    StateFrame& frame = run.states->frames[static_cast<std::size_t>(i)];
    frame.nextstate = ResolveReference(run, labels, frame.nextstate, i, last);
    frame.jumpstate = ResolveReference(run, labels, frame.jumpstate, i, last);
  }
}

int32_t DDF_StateLabelLookup(Kiln& run, int32_t first, int32_t last, const char* name) {
  return LookupLabel(run, RangeLabels(*run.states, first, last), name);
}

int32_t DDF_ResolveDirector(Kiln& run, int32_t first, int32_t last, const char* text) {
  std::string label;
  int32_t offset = DDF_StateLabelOffset(text, &label);
  if (label.empty()) DDF_ReportError(run, "Bad Director `%s' : Nothing after divide\n", text);
  int32_t state = DDF_StateLabelLookup(run, first, last, label.c_str());
  return static_cast<int32_t>(int64_t{state} + offset);
}

bool DDF_StateCommandLabel(const char* command, std::string* label) {
  if (strncasecmp(command, "STATES(", 7) != 0) return false;
  const char* open = command + 7;
  const char* close = std::strchr(open, ')');
  if (!close || close == open || close - open > 64) return false;
  label->assign(open, close);
  return true;
}

const StateStarter* DDF_StateStarterLookup(const StateStarter* table, const char* label) {
  for (const StateStarter* row = table; row->label; ++row)
    if (DDF_NameCompare(row->label, label) == 0) return row;
  return nullptr;
}

void DDF_StateLoadCommandItem(Kiln& run, const char* label, const char* item, int index, bool last,
                              const StateStarter* starters, const char* own_label_redirect,
                              const ActionEntry* actions, void* record, int32_t* first_state, int32_t* last_state) {
  const StateStarter* row = DDF_StateStarterLookup(starters, label);
  int32_t* destination = row ? static_cast<int32_t*>(row->field(record)) : nullptr;
  const char* redirect = nullptr;
  if (last) redirect = row ? row->redirect : own_label_redirect;
  DDF_MainLoadStates(run, item, label, first_state, last_state, destination, index, redirect, actions);
}

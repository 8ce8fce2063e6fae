// The one state table of a run: every frame of every thing, inline attack
// object and weapon, numbered in reading order (state 0 is the null state),
// the frame-item parser and the resolution of label references.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ddf/reader/commands.h"
#include "ddf/reader/name_index.h"
#include "ddf/reader/reader_run.h"
#include "support/ascii.h"

struct AttackDef;
struct SfxRef;
struct StateFrame;
struct ThingDef;
struct TypesRun;

// How an action's call is written into the generated script.
enum class EmitForm : uint8_t { kNone, kPlain, kAttackHolder, kJump, kSound, kTranslucency };

struct Emitter {
  EmitForm form = EmitForm::kNone;
  const char* call = nullptr;  // e.g. "A_Look"; nullptr for actions without a call
};

// The parsed argument of a frame's action: none, one or two integers, a
// number (a float, percent, slope or jump chance), or the attack, sound or
// thing it named. Each reader gives what its kind holds, and 0 or nullptr
// for an argument of another kind.
class ActionParam {
 public:
  enum class Kind : uint8_t { kNone, kInt, kIntPair, kFloat, kAttack, kSound, kThing };

  ActionParam() = default;
  static ActionParam Int(int32_t value) { return ActionParam(Kind::kInt, value, 0); }
  static ActionParam IntPair(int32_t first, int32_t second) { return ActionParam(Kind::kIntPair, first, second); }
  static ActionParam Float(float value) { return ActionParam(value); }
  // A definition the argument named; none for nullptr (a name not found).
  static ActionParam Attack(const AttackDef* attack) { return ActionParam(attack); }
  static ActionParam Sound(const SfxRef* sound) { return ActionParam(sound); }
  static ActionParam Thing(const ThingDef* thing) { return ActionParam(thing); }

  Kind kind() const { return kind_; }
  bool present() const { return kind_ != Kind::kNone; }
  // The first (0) or second (1) integer of Int and IntPair.
  int32_t integer(int i) const { return kind_ == Kind::kInt || kind_ == Kind::kIntPair ? ints_[i] : 0; }
  float number() const { return kind_ == Kind::kFloat ? number_ : 0.0f; }
  const AttackDef* attack() const { return kind_ == Kind::kAttack ? attack_ : nullptr; }
  const SfxRef* sound() const { return kind_ == Kind::kSound ? sound_ : nullptr; }
  const ThingDef* thing() const { return kind_ == Kind::kThing ? thing_ : nullptr; }

 private:
  ActionParam(Kind kind, int32_t first, int32_t second) : kind_(kind), ints_{first, second} {}
  explicit ActionParam(float value) : kind_(Kind::kFloat), number_(value) {}
  explicit ActionParam(const AttackDef* attack) : kind_(attack ? Kind::kAttack : Kind::kNone), attack_(attack) {}
  explicit ActionParam(const SfxRef* sound) : kind_(sound ? Kind::kSound : Kind::kNone), sound_(sound) {}
  explicit ActionParam(const ThingDef* thing) : kind_(thing ? Kind::kThing : Kind::kNone), thing_(thing) {}

  Kind kind_ = Kind::kNone;
  union {
    int32_t ints_[2] = {0, 0};
    float number_;
    const AttackDef* attack_;
    const SfxRef* sound_;
    const ThingDef* thing_;
  };
};

// A frame's sprite name (the reader accepts exactly four characters).
struct SpriteName {
  char text[8] = {};

  SpriteName& operator=(std::string_view name) {
    std::size_t n = name.size() < sizeof text ? name.size() : sizeof text - 1;
    std::memcpy(text, name.data(), n);
    text[n] = '\0';
    return *this;
  }
  const char* c_str() const { return text; }
  bool operator==(std::string_view other) const { return other == text; }
};

// The first character of a name that DDF_NameCompare compares (blanks, that
// is spaces and underscores, are passed over), in upper case; '\0' when the
// name has none. Names whose first characters differ are never equal.
inline char NameFirstChar(const char* name) {
  while (IsBlank(*name)) ++name;
  return UpperCase(*name);
}

// The label of the first frame of a STATES label: one counted copy of each
// label text, shared by the frames that carry it.
class FrameLabel {
 public:
  FrameLabel() = default;
  explicit FrameLabel(std::string_view text) : text_(new Text{1, '\0', std::string(text)}) {
    text_->first_char = NameFirstChar(text_->text.c_str());
  }
  FrameLabel(const FrameLabel& other) : text_(other.text_) {
    if (text_) ++text_->holders;
  }
  FrameLabel(FrameLabel&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  FrameLabel& operator=(FrameLabel other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  FrameLabel& operator=(const char* text) { return *this = FrameLabel(text); }
  ~FrameLabel() {
    if (text_ && --text_->holders == 0) delete text_;
  }

  bool has_value() const { return text_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string& operator*() const { return text_->text; }
  const std::string* operator->() const { return &text_->text; }
  // NameFirstChar of the text (of a label that has one).
  char first_char() const { return text_->first_char; }
  bool operator==(const std::optional<std::string>& other) const {
    return has_value() ? other && *other == text_->text : !other;
  }

 private:
  struct Text {
    std::size_t holders;
    char first_char;
    std::string text;
  };
  Text* text_ = nullptr;
};

// One frame of the state table. The members are ordered so that the frame
// packs into 64 bytes without holes.
struct StateFrame {
  SpriteName sprite;
  int16_t frame = 0;
  int16_t bright = 0;
  int32_t tics = -1;
  // The states it goes on to and jumps to (0: none), set when the frames of
  // its object are resolved (DDF_StateResolveRange); until then its
  // PendingLinks say what its item named.
  int32_t nextstate = 0;
  int32_t jumpstate = -1;
  FrameLabel label;
  Emitter emitter;
  ActionParam action_param;
};
static_assert(sizeof(void*) != 8 || sizeof(StateFrame) == 64, "a frame packs into 64 bytes");

// Where a frame goes as its STATES item named it, until the frames of its
// object are resolved: the object's next frame, no frame, or a frame
// counted from the first of a label.
struct PendingLink {
  enum class To : uint8_t { kNext, kNone, kLabel };
  To to = To::kNext;
  int32_t name = 0;    // Label: the label's index in StateTable::redirect_names
  int32_t offset = 0;  // Label: 0 .. kStateMaxOffset
  bool operator==(const PendingLink&) const = default;
};

// A frame's two links: where it goes on (the next frame unless its item
// says otherwise) and where it jumps (nowhere without a JUMP action).
struct PendingLinks {
  PendingLink next;
  PendingLink jump{PendingLink::To::kNone};
};

using ParamParser = void (*)(TypesRun& run, const char* argument, StateFrame& frame);

// One row of an action table. A leading '!' marks an obsolete keyword that
// still works.
struct ActionEntry {
  const char* keyword;
  Emitter emitter;
  ParamParser param_parser;
};
inline const char* RowName(const ActionEntry& row) { return WithoutObsoleteMark(row.keyword); }
using ActionTable = StaticTable<ActionEntry>;

// One row of the label table of objects of type `Body`: the label, its
// default redirect, and the field that receives the label's first state.
template <class Body>
struct StateStarter {
  const char* label;
  const char* redirect;
  int32_t Body::*field;
};
template <class Body>
const char* RowName(const StateStarter<Body>& row) {
  return row.label;
}
template <class Body>
using StarterTable = StaticTable<StateStarter<Body>>;

// One frame item cut at the ':' characters outside round brackets, as
// NUL-terminated fields in one buffer; a redirector (#LABEL or #LABEL:N)
// gives {LABEL} or {LABEL, N}.
struct StateFields {
  static constexpr std::size_t kMaxFields = 10;  // the rest of a longer item is ignored

  std::size_t size() const { return count; }
  const char* operator[](std::size_t i) const { return text.data() + start[i]; }
  std::string_view view(std::size_t i) const { return std::string_view(text.data() + start[i], length[i]); }

  std::string text;  // the item, with a '\0' after each field
  std::size_t count = 0;
  std::size_t start[kMaxFields] = {};
  std::size_t length[kMaxFields] = {};
  bool redirector = false;
};

// The frames of the state table by state number, in blocks of a fixed size:
// a frame never moves once made, and growing copies nothing.
class FrameList {
 public:
  std::size_t size() const { return size_; }
  StateFrame& operator[](std::size_t n) { return blocks_[n >> kBlockShift][n & kBlockMask]; }
  const StateFrame& operator[](std::size_t n) const { return blocks_[n >> kBlockShift][n & kBlockMask]; }
  const StateFrame& at(std::size_t n) const {
    if (n >= size_) throw std::out_of_range("FrameList::at");
    return (*this)[n];
  }
  StateFrame& back() { return (*this)[size_ - 1]; }
  // The frame of state `number`, and the number of the last state.
  const StateFrame& state(int32_t number) const { return (*this)[static_cast<std::size_t>(number)]; }
  int32_t last_state() const { return static_cast<int32_t>(size_) - 1; }
  // A new default frame at the end.
  StateFrame& emplace_back() {
    if (size_ == blocks_.size() << kBlockShift) blocks_.push_back(std::make_unique<StateFrame[]>(kBlockFrames));
    return (*this)[size_++];
  }
  void push_back(const StateFrame& frame) { emplace_back() = frame; }

 private:
  static constexpr std::size_t kBlockShift = 10;  // 1024 frames (64 KiB) a block
  static constexpr std::size_t kBlockFrames = std::size_t{1} << kBlockShift;
  static constexpr std::size_t kBlockMask = kBlockFrames - 1;
  std::vector<std::unique_ptr<StateFrame[]>> blocks_;  // the frames past size_ are default ones
  std::size_t size_ = 0;
};

struct StateTable {
  // Index = state number.
  FrameList frames;
  // The one copy of every label text that frames carry, by its exact text.
  NameIndex<FrameLabel> label_texts;
  // Label names used by redirects and jumps (RedirectNames); pending
  // links point here. Indexed by their MakeNameKey.
  std::vector<std::string> redirect_names;
  NameKeyIndex redirect_index;
  // The links of the frames read since the last resolution, the first of
  // them state `pending_first`'s.
  std::vector<PendingLinks> pending;
  int32_t pending_first = 0;
  // Per range of states (first << 32 | last): label key -> first state.
  std::unordered_map<uint64_t, NameKeyIndex> range_labels;
  // Working buffers of DDF_LoadStates, reused from item to item: the
  // item's fields, and the keyword and argument of a bracketed action as two texts.
  StateFields split;
  std::string action_text;
};

// The state layer's part of a run: its state table (DDF_StateInitTable).
struct StatesRun : ReaderRun {
  using ReaderRun::ReaderRun;
  std::unique_ptr<StateTable> states;
};

// The largest offset of a link from its label, and the most names that
// redirects and jumps may use.
constexpr int32_t kStateMaxOffset = 65535;
constexpr int32_t kStateMaxRedirectNames = 32767;

void DDF_StateInitTable(StatesRun& run);
// The offset of frame N counted from 0, for the text of N: N - 1, or 0 when
// N is missing, not a number or below 1.
int32_t FrameOffset(const char* number);
// Splits LABEL or LABEL:N into the label (the text before the first colon)
// and the returned FrameOffset of N; `text` may end just before a non-digit.
int32_t LabelOffset(std::string_view text, std::string* label);
int DDF_StateRedirectIndex(StatesRun& run, const char* name);
// The link to frame `offset` (from 0) of the label; the offset is held to
// 0 .. kStateMaxOffset. Fatal past kStateMaxRedirectNames names.
PendingLink PendingLabel(StatesRun& run, const char* label, int64_t offset);
// The links of pending state `state`, or of the newest frame.
PendingLinks& DDF_StateLinks(StatesRun& run, int32_t state);
PendingLinks& DDF_StateNewestLinks(StatesRun& run);

// Cuts `item` into `split` (see StateFields); a bad bracket is fatal.
void DDF_StateSplitFields(StatesRun& run, const char* item, StateFields& split);
// Splits an action field KEYWORD(ARGUMENT); without brackets the argument is empty.
void DDF_StateSplitAction(std::string_view action, std::string_view* keyword, std::string_view* argument);

// Parses one item of a STATES command (see the frame and redirector forms).
void DDF_LoadStates(StatesRun& run, const char* item, std::string_view label, int32_t* first_state, int32_t* last_state,
                        int32_t* label_state, int index, const char* redirect, const ActionTable& actions);

// One item of a STATES(label) command of an object `body`: the label's row
// gives the destination field (used by the first item) and the redirect (used
// by the last); a label of the object's own ends in `own_label_redirect`.
template <class Body>
void LoadStatesItem(StatesRun& run, std::string_view label, const char* item, int index, bool last,
                              const StarterTable<Body>& starters, const char* own_label_redirect,
                              const ActionTable& actions, Body& body) {
  const StateStarter<Body>* row = nullptr;
  if (index == 0 || last) {
    const int found = starters.Find(label);
    if (found >= 0) row = &starters[static_cast<std::size_t>(found)];
  }
  int32_t* destination = row ? &(body.*row->field) : nullptr;
  const char* redirect = nullptr;
  if (last) redirect = row ? row->redirect : own_label_redirect;
  DDF_LoadStates(run, item, label, &body.first_state, &body.last_state, destination, index, redirect, actions);
}

void DDF_StateResolveRange(StatesRun& run, int32_t first, int32_t last);
int32_t DDF_StateLabelLookup(StatesRun& run, int32_t first, int32_t last, const char* name);
int32_t DDF_ResolveDirector(StatesRun& run, int32_t first, int32_t last, const char* text);

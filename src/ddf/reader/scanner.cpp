#include "ddf/reader/scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <vector>

#include "ddf/reader/name_index.h"
#include "ddf/reader/reader_run.h"
#include "support/ascii.h"
#include "support/console.h"
#include "support/report.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What DDF_ProcessChar does with one character in one state.
enum class CharDoes : unsigned char {
  kDrop,        // kEventNone
  kAppend,      // append `out`, give `event` (kEventOk or a bracket event)
  kGive,        // give `event`
  kEscape,      // a backslash in a string: the next character is taken as it is
  kUnescape,    // the character after that backslash: append `out`, kEventOk
  kWarn,        // warn that `out` is illegal, kEventNone
  kStrayBrace,  // fatal: '}' outside comments
  kNoTag,       // fatal: text before the start tag
  kBadState,    // fatal: the state is none of ScanState
};

struct CharRule {
  CharDoes does = CharDoes::kBadState;
  char out = 0;
  unsigned char event = kEventNone;
};

// The rows of the character rules: one per state, then kInString after a
// backslash, then any value that is no state.
constexpr int kScanStates = kInString + 1;
constexpr int kEscapedRow = kScanStates;
constexpr int kNoStateRow = kScanStates + 1;
constexpr int kRuleRows = kScanStates + 2;

constexpr CharRule Drop() { return {CharDoes::kDrop, 0, kEventNone}; }
constexpr CharRule Give(ScanEvent event) { return {CharDoes::kGive, 0, static_cast<unsigned char>(event)}; }
constexpr CharRule Append(char c, ScanEvent event = kEventOk) {
  return {CharDoes::kAppend, c, static_cast<unsigned char>(event)};
}

// The character rules, checked in this order: white space, '_' as ' ',
// comment braces, then the state's own characters.
constexpr CharRule RuleFor(int row, unsigned char character) {
  char c = static_cast<char>(character);
  if (row == kEscapedRow) return {CharDoes::kUnescape, c == 'n' ? '\n' : c, kEventOk};
  if (row != kInString) {
    if (IsSpace(character)) return Drop();
    if (c == '_') c = ' ';
    if (c == '{') return Give(kEventCommentStart);
    if (row == kInComment && c == '}') return Give(kEventCommentEnd);
    if (c == '}') return {CharDoes::kStrayBrace};
  } else if (c == '\\') {
    return {CharDoes::kEscape};
  }
  switch (row) {
    case kBeforeTag:
      return c == '<' ? Give(kEventTagStart) : CharRule{CharDoes::kNoTag};
    case kInTag:
      return c == '>' ? Give(kEventTagEnd) : Append(c);
    case kBeforeEntry:
      return c == '[' ? Give(kEventEntryStart) : Drop();
    case kInEntryName:
      if (c == ']') return Give(kEventEntryEnd);
      return IsAlnum(c) || c == ' ' || c == ':' ? Append(c) : Drop();
    case kInCommand:
      if (c == '=') return Give(kEventCommandEnd);
      if (c == ';') return Give(kEventStraySemicolon);
      if (c == '[') return Give(kEventEntryStart);
      // Upper-cased here: a command is only ever used upper-cased.
      return IsAlnum(c) || c == ' ' || c == '(' || c == ')' || c == '.' ? Append(UpperCase(c)) : Drop();
    case kInValue:
      if (c == '"') return Give(kEventStringStart);
      if (c == ';') return Give(kEventTerminator);
      if (c == ',') return Give(kEventSeparator);
      if (c == '(') return Append(c, kEventOpenBracket);
      if (c == ')') return Append(c, kEventCloseBracket);
      if (IsValueChar(c)) return Append(UpperCase(c));
      if (IsPrintable(c)) return {CharDoes::kWarn, c, kEventNone};
      return Drop();
    case kInComment:
      return Drop();
    case kInString:
      return c == '"' ? Give(kEventStringEnd) : Append(c);
  }
  return {CharDoes::kBadState};
}

struct CharRules {
  CharRule rows[kRuleRows][256];
};

constexpr CharRules MakeCharRules() {
  CharRules rules{};
  for (int row = 0; row < kRuleRows; ++row)
    for (int c = 0; c < 256; ++c) rules.rows[row][c] = RuleFor(row, static_cast<unsigned char>(c));
  return rules;
}

constexpr CharRules kCharRules = MakeCharRules();

constexpr int RuleRow(ScanState state, bool escape_pending) {
  if (static_cast<unsigned>(state) >= static_cast<unsigned>(kScanStates)) return kNoStateRow;
  return state == kInString && escape_pending ? kEscapedRow : state;
}

// The characters the reading loop looks at before DDF_ProcessChar: '#'
// (#DEFINE, and #CLEARALL after a line feed), line feeds (the line count) and
// '/' outside comments and strings ("//").
constexpr bool LoopLooksAt(ScanState state, unsigned char c) {
  return c == '#' || c == '\n' || (c == '/' && state != kInString && state != kInComment);
}

// The fast path's form of the rules, one uint16_t per state and character:
// the character to append in the low eight bits, kTakeAppend to append it,
// neither flag to skip it, kTakeStop to end the run there; with kTakeStop,
// kTakeLineFeed for a line feed the fast path may count itself and
// kTakeEvent for a character that only gives the event in the low bits.
constexpr unsigned kTakeAppend = 0x100, kTakeStop = 0x200, kTakeLineFeed = kTakeStop | 0x400,
                   kTakeEvent = kTakeStop | 0x800;

struct TakeTable {
  uint16_t rows[kScanStates][256];
};

constexpr unsigned TakeFor(ScanState state, unsigned char c) {
  const CharRule rule = kCharRules.rows[state][c];
  if (LoopLooksAt(state, c)) return c == '\n' && rule.does == CharDoes::kDrop ? kTakeLineFeed : kTakeStop;
  if (rule.does == CharDoes::kDrop) return 0;
  if (rule.does == CharDoes::kAppend && rule.event == kEventOk)
    return kTakeAppend | static_cast<unsigned char>(rule.out);
  if (rule.does == CharDoes::kGive) return kTakeEvent | rule.event;
  return kTakeStop;
}

constexpr TakeTable MakeTakeTable() {
  TakeTable table{};
  for (int state = 0; state < kScanStates; ++state)
    for (int c = 0; c < 256; ++c)
      table.rows[state][c] = static_cast<uint16_t>(TakeFor(static_cast<ScanState>(state), static_cast<unsigned char>(c)));
  return table;
}

constexpr TakeTable kTakeTable = MakeTakeTable();

// Sixteen characters at once: in each state the characters the fast path
// appends (or, in a state that appends none, those it skips) form its block
// set, which the block form tests by byte ranges derived from the take table.
constexpr std::size_t kBlock = 16;

struct ByteRange {
  int lo, hi, delta;  // the bytes lo..hi, appended as byte + delta
};

struct BlockForm {
  bool append;         // the block set is appended, else skipped
  bool outside;        // `test` holds the ranges outside the block set
  std::size_t tests;   // ranges in test[]
  std::size_t shifts;  // ranges in shift[]: appended bytes that change
  ByteRange test[16];
  ByteRange shift[8];
};

constexpr bool InBlockSet(ScanState state, bool append, int c) {
  const unsigned take = kTakeTable.rows[state][c];
  return !(take & kTakeStop) && ((take & kTakeAppend) != 0) == append;
}

constexpr BlockForm MakeBlockForm(ScanState state) {
  BlockForm form{};
  for (int c = 0; c < 256; ++c) form.append |= InBlockSet(state, true, c);
  ByteRange in[128] = {}, out[128] = {};
  std::size_t ins = 0, outs = 0;
  for (int c = 0; c < 256;) {
    const bool member = InBlockSet(state, form.append, c);
    const int lo = c;
    while (c < 256 && InBlockSet(state, form.append, c) == member) ++c;
    (member ? in[ins++] : out[outs++]) = ByteRange{lo, c - 1, 0};
  }
  form.outside = outs < ins;
  form.tests = form.outside ? outs : ins;
  for (std::size_t i = 0; i < form.tests; ++i) form.test[i] = form.outside ? out[i] : in[i];
  for (int c = 0; c < 256 && form.append;) {
    const int delta = static_cast<unsigned char>(kTakeTable.rows[state][c]) - c;
    if (!InBlockSet(state, true, c) || delta == 0) {
      ++c;
      continue;
    }
    const int lo = c;
    while (c < 256 && InBlockSet(state, true, c) && static_cast<unsigned char>(kTakeTable.rows[state][c]) - c == delta) ++c;
    form.shift[form.shifts++] = ByteRange{lo, c - 1, delta};
  }
  return form;
}

struct BlockForms {
  BlockForm states[kScanStates];
};

constexpr BlockForms MakeBlockForms() {
  BlockForms forms{};
  for (int state = 0; state < kScanStates; ++state) forms.states[state] = MakeBlockForm(static_cast<ScanState>(state));
  return forms;
}

constexpr BlockForms kBlockForms = MakeBlockForms();

// The run of the block set at the start of kBlock bytes, a character at a
// time: its length, and in `out` the run as appended (bytes past it undefined).
template <ScanState S>
std::size_t PlainBlockPortable(const char* in, char* out) {
  constexpr bool append = kBlockForms.states[S].append;
  std::size_t r = 0;
  for (; r < kBlock && InBlockSet(S, append, static_cast<unsigned char>(in[r])); ++r)
    if (append) out[r] = static_cast<char>(kTakeTable.rows[S][static_cast<unsigned char>(in[r])]);
  return r;
}

#if defined(__SSE2__)
// 0xFF in the bytes within the range: x - lo (modulo 256) is at most hi - lo,
// as a signed compare after moving the range to the bottom of the signed bytes.
[[gnu::always_inline]] inline __m128i InRange(__m128i x, ByteRange r) {
  if (r.lo == r.hi) return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(r.lo)));
  const __m128i moved = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - r.lo)));
  return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + (r.hi - r.lo) + 1)));
}

template <ScanState S, std::size_t... I>
[[gnu::always_inline]] inline __m128i InTests(__m128i x, std::index_sequence<I...>) {
  __m128i any = _mm_setzero_si128();
  ((any = _mm_or_si128(any, InRange(x, kBlockForms.states[S].test[I]))), ...);
  return any;
}

template <ScanState S, std::size_t... I>
[[gnu::always_inline]] inline __m128i Shifted(__m128i x, std::index_sequence<I...>) {
  __m128i y = x;
  ((y = _mm_add_epi8(y, _mm_and_si128(InRange(x, kBlockForms.states[S].shift[I]),
                                      _mm_set1_epi8(static_cast<char>(kBlockForms.states[S].shift[I].delta))))),
   ...);
  return y;
}

// The same sixteen bytes at once.
template <ScanState S>
[[gnu::always_inline]] inline std::size_t PlainBlock(const char* in, char* out) {
  constexpr BlockForm form = kBlockForms.states[S];
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(InTests<S>(x, std::make_index_sequence<form.tests>())));
  if (!form.outside) stops = ~stops & 0xFFFFu;
  if constexpr (form.append)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Shifted<S>(x, std::make_index_sequence<form.shifts>()));
  return stops ? static_cast<std::size_t>(__builtin_ctz(stops)) : kBlock;
}
constexpr bool kHasBlocks = true;
#else
template <ScanState S>
std::size_t PlainBlock(const char* in, char* out) {
  return PlainBlockPortable<S>(in, out);
}
constexpr bool kHasBlocks = false;
#endif

bool StartsWithNoCase(const char* p, const char* end, const char* word) {
  for (; *word; ++p, ++word) {
    if (p >= end || UpperCase(*p) != *word) return false;
  }
  return true;
}

void UpperCaseToken(TokenBuffer& token) {
  // The length in a local: the compiler may then convert many at a time.
  const std::size_t n = token.length;
  for (std::size_t i = 0; i < n; ++i) token.text[i] = UpperCase(token.text[i]);
}

}  // namespace

ScanEvent DDF_ProcessChar(ReaderRun& run, char character, TokenBuffer& buffer, ScanState state) {
  if (buffer.length >= TokenBuffer::kSize)
    DDF_ReportError(run, "DDF_MainProcessChar: Read Buffer Size Exceeded, Size: %d\n", static_cast<int>(TokenBuffer::kSize));

  const CharRule rule = kCharRules.rows[RuleRow(state, run.escape_pending)][static_cast<unsigned char>(character)];
  switch (rule.does) {
    case CharDoes::kDrop:
      return kEventNone;
    case CharDoes::kAppend:
      buffer.Append(rule.out);
      return static_cast<ScanEvent>(rule.event);
    case CharDoes::kGive:
      return static_cast<ScanEvent>(rule.event);
    case CharDoes::kEscape:
      run.escape_pending = true;
      return kEventNone;
    case CharDoes::kUnescape:
      run.escape_pending = false;
      buffer.Append(rule.out);
      return kEventOk;
    case CharDoes::kWarn:
      DDF_ReportWarning(run, "DDF: Illegal character '%c' found.\n", rule.out);
      return kEventNone;
    case CharDoes::kStrayBrace:
      DDF_ReportError(run, "DDF: Encountered '}' without previous '{'.\n");
    case CharDoes::kNoTag:
      DDF_ReportError(run, "DDF: File must start with a tag!\n");
    case CharDoes::kBadState:
      break;
  }
  LogFatal(run, "DDF_MainProcessChar: INTERNAL ERROR: Bad status value %d !\n", static_cast<int>(state));
}

ScanTake DDF_ScanTake(ScanState state, unsigned char character) {
  if (static_cast<unsigned>(state) >= static_cast<unsigned>(kScanStates))
    return ScanTake{ScanTake::kStop, 0, kEventNone};
  const unsigned take = kTakeTable.rows[state][character];
  if (take == kTakeLineFeed) return ScanTake{ScanTake::kLineFeed, 0, kEventNone};
  if ((take & kTakeEvent) == kTakeEvent) return ScanTake{ScanTake::kEvent, 0, static_cast<ScanEvent>(take & 0xFF)};
  if (take & kTakeStop) return ScanTake{ScanTake::kStop, 0, kEventNone};
  return ScanTake{take & kTakeAppend ? ScanTake::kAppend : ScanTake::kSkip, static_cast<char>(take), kEventNone};
}

namespace {

// Calls f(std::integral_constant<ScanState, S>) for the state S; for a value
// that is no state returns a value-initialised result.
template <class F>
auto WithState(ScanState state, F f) {
  switch (state) {
    case kBeforeTag: return f(std::integral_constant<ScanState, kBeforeTag>{});
    case kInTag: return f(std::integral_constant<ScanState, kInTag>{});
    case kBeforeEntry: return f(std::integral_constant<ScanState, kBeforeEntry>{});
    case kInEntryName: return f(std::integral_constant<ScanState, kInEntryName>{});
    case kInCommand: return f(std::integral_constant<ScanState, kInCommand>{});
    case kInValue: return f(std::integral_constant<ScanState, kInValue>{});
    case kInString: return f(std::integral_constant<ScanState, kInString>{});
    case kInComment: return f(std::integral_constant<ScanState, kInComment>{});
  }
  using Result = decltype(f(std::integral_constant<ScanState, kBeforeTag>{}));
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace

std::size_t DDF_PlainBlock(ScanState state, const char* block, char* out) {
  return WithState(state, [&](auto s) { return PlainBlock<s.value>(block, out); });
}

namespace {

// The per-file reading state of DDF_ReadText.
class FileReader {
 public:
  FileReader(ReaderRun& run, const ReadInfo& info, char* text, std::size_t length, bool fast)
      : run_(run), types_run_(run.types_run), info_(info), pos_(text), end_(text + length), fast_(fast) {}

  void Read();

 private:
  void TakePlainRun();
  // Returns the take of the character it stopped at, 0 at the end of the
  // text or of the token's room.
  template <ScanState S>
  unsigned TakePlainRunIn();
  [[gnu::noinline]] void ReadDefine();
  void Deliver(bool last);
  void EndCommand();
  void EndValue(bool last);
  void Handle(ScanEvent event);

  ReaderRun& run_;
  TypesRun& types_run_;  // what the callbacks take
  const ReadInfo& info_;
  char* pos_;
  char* const end_;
  const bool fast_;
  // The token being read, and the last command (empty before the first):
  // ending a command swaps the two.
  // CPU against copying the command: 0.97 to 0.98 (mix, sound, real), kiln_bench at 32000 units.
  TokenBuffer tokens_[2];
  TokenBuffer* buffer_ = &tokens_[0];
  TokenBuffer* command_ = &tokens_[1];
  ScanState state_ = kBeforeTag;
  ScanState saved_state_ = kBeforeTag;
  int value_index_ = 0;
  int comment_depth_ = 0;
  int bracket_depth_ = 0;
  bool no_entry_yet_ = true;
  // The type has been told about the current entry (its name was complete).
  // A file may end inside an entry's name; that entry is not finished.
  bool entry_named_ = false;
  int entry_count_ = 0;
  // A string may have begun since the last value was looked up as a define
  // name: only a string can put a zero byte into a value token.
  bool quoted_ = false;
  // Define names (exact, case-significant) to replacements cut out of the
  // file text in place; a name is defined once per file.
  NameIndex<const char*> define_index_;
};

// The fast path: takes the run of characters from pos_ that
// DDF_ProcessChar would only skip or append, and the line feeds among
// them that no '#' follows, stopping before the token is full. It goes on
// past the characters that only end a command or a value, doing what Handle
// does for their events.
void FileReader::TakePlainRun() {
  for (;;) {
    if (state_ == kInString && run_.escape_pending) return;
    const unsigned take = WithState(state_, [this](auto s) { return TakePlainRunIn<s.value>(); });
    if (take == (kTakeEvent | kEventCommandEnd)) {
      ++pos_;
      EndCommand();
    } else if (take == (kTakeEvent | kEventTerminator) || take == (kTakeEvent | kEventSeparator)) {
      ++pos_;
      EndValue(take == (kTakeEvent | kEventTerminator));
    } else {
      return;
    }
  }
}

template <ScanState S>
unsigned FileReader::TakePlainRunIn() {
  const uint16_t* const take = kTakeTable.rows[S];
  // Locals throughout: the stores into the token could alias any member.
  char* p = pos_;
  char* const end = end_;
  char* const text = buffer_->text;
  std::size_t n = buffer_->length;
  int line_number = run_.context.line_number;
  const char* line = nullptr;  // the start of the last line begun here
  constexpr bool append = kBlockForms.states[S].append;
  unsigned stop = 0;
  while (p < end && n < TokenBuffer::kSize) {
    const unsigned k = take[static_cast<unsigned char>(*p)];
    if (k & kTakeStop) {
      // The text ends in a zero byte, so p[1] can be read.
      if (k != kTakeLineFeed || p[1] == '#') {
        stop = k;
        break;
      }
      ++line_number;
      line = ++p;
      continue;
    }
    // A block only where it takes at least this character.
    if constexpr (kHasBlocks) {
      if (((k & kTakeAppend) != 0) == append && end - p >= static_cast<std::ptrdiff_t>(kBlock) &&
          TokenBuffer::kSize - n >= kBlock) {
        const std::size_t run = PlainBlock<S>(p, text + n);
        p += run;
        if (append) n += run;
        continue;
      }
    }
    // A skipped character is stored too, but not counted.
    text[n] = static_cast<char>(k);
    n += (k >> 8) & 1;
    ++p;
  }
  buffer_->length = n;
  text[n] = '\0';
  pos_ = p;
  run_.context.line_number = line_number;
  if (line) DDF_SetLineContextLater(run_, line);
  return stop;
}

void FileReader::ReadDefine() {
  // The define is cut out of the text in place: the line shown in messages
  // is the text as it was.
  DDF_KeepLineContext(run_);
  // Skip the seven letters and the one character after them.
  char* p = pos_ + 7;
  if (p < end_) ++p;
  char* name = p;
  p = static_cast<char*>(std::memchr(p, ' ', static_cast<std::size_t>(end_ - p)));
  if (!p) {
    p = end_;
    // Nothing is read past the end: "#DEFINE" as the last seven characters
    // reports an empty name.
    std::string shown(name, static_cast<std::size_t>(end_ - name));
    DDF_ReportError(run_, "#DEFINE '%s' as what?!\n", shown.c_str());
  }
  *p++ = '\0';
  // The name is the zero-terminated text cut out of the file (it ends early
  // at a zero byte in the file, as every value handed on does).
  std::string_view name_view(name);
  char* value = p;
  // A line at a time: its carriage returns become spaces, and a backslash on
  // it continues the replacement on the next line.
  for (;;) {
    const std::size_t left = static_cast<std::size_t>(end_ - p);
    char* const line_feed = static_cast<char*>(std::memchr(p, '\n', left));
    char* const line_end = line_feed ? line_feed : end_;
    const std::size_t length = static_cast<std::size_t>(line_end - p);
    for (char* r = p; (r = static_cast<char*>(std::memchr(r, '\r', static_cast<std::size_t>(line_end - r))));) *r++ = ' ';
    if (!line_feed) {
      p = end_;
      break;
    }
    run_.context.line_number++;
    const bool continued = std::memchr(p, '\\', length) != nullptr;
    p = line_feed;
    if (!continued) break;
    ++p;
  }
  // The final line feed (or the end of the text) ends the replacement.
  if (p < end_) {
    *p = '\0';
    pos_ = p + 1;
  } else {
    pos_ = end_;
  }
  // Every replacement starts at its own place in the text: another value
  // under the name is an earlier define of it.
  if (define_index_.TryInsert(name_view, define_index_.Hash(name_view), value) != value) {
    std::string shown(name_view);
    DDF_ReportError(run_, "Redefinition of '%s'\n", shown.c_str());
  }
  buffer_->Clear();
}

void FileReader::Deliver(bool last) {
  const char* value = buffer_->text;
  if (define_index_.size() != 0) {
    // Compared as the zero-terminated text the callback would get: the
    // whole token, unless a string may have put a zero byte in it.
    const std::string_view key =
        quoted_ ? std::string_view(buffer_->text) : std::string_view(buffer_->text, buffer_->length);
    if (const char* const* found = define_index_.Find(key)) value = *found;
    quoted_ = false;
  }
  info_.on_field(types_run_, command_->text, value, value_index_, last);
}

void FileReader::Read() {
  while (pos_ < end_) {
    if (fast_) {
      TakePlainRun();
      if (pos_ >= end_) break;
    }
    if (*pos_ == '#' && StartsWithNoCase(pos_, end_, "#DEFINE")) {
      ReadDefine();
      continue;
    }
    if (*pos_ == '/' && comment_depth_ == 0 && state_ != kInString && pos_ + 1 < end_ && pos_[1] == '/') {
      char* nl = static_cast<char*>(std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_)));
      if (!nl) break;
      pos_ = nl;
      continue;
    }
    char c = *pos_++;
    if (c == '\n') {
      run_.context.line_number++;
      // The text ends in a zero byte, so the line ends at the latest there.
      DDF_SetLineContextLater(run_, pos_);
      if (*pos_ == '#' && StartsWithNoCase(pos_, end_, "#CLEARALL")) {
        if (!no_entry_yet_) DDF_ReportError(run_, "#CLEARALL cannot be used inside an entry !\n");
        info_.on_clear_all(types_run_);
        while (pos_ < end_ && !IsLineBreak(*pos_)) ++pos_;
        continue;
      }
    }

    Handle(DDF_ProcessChar(run_, c, *buffer_, state_));
  }

  DDF_SetLineContext(run_, nullptr, 0);
  if (comment_depth_ > 0) DDF_ReportError(run_, "Unclosed comments detected.\n");
  if (bracket_depth_ > 0) DDF_ReportError(run_, "Unclosed () brackets detected.\n");
  if (entry_named_) info_.on_entry_end(types_run_);
  DDF_ClearEntryContext(run_);
  DDF_SetFileContext(run_, nullptr);
  LogText(run_, "\n");
}

void FileReader::EndCommand() {
  std::swap(buffer_, command_);
  buffer_->Clear();
  state_ = kInValue;
}

// At ';' (last) or ','.
void FileReader::EndValue(bool last) {
  if (last) {
    if (bracket_depth_ > 0) DDF_ReportError(run_, "Missing ')' bracket in ddf command.\n");
    Deliver(true);
    value_index_ = 0;
    buffer_->Clear();
    state_ = kInCommand;
  } else if (bracket_depth_ > 0) {
    buffer_->Append(',');
  } else {
    Deliver(false);
    value_index_++;
    buffer_->Clear();
  }
}

void FileReader::Handle(ScanEvent event) {
  switch (event) {
    case kEventNone:
    case kEventOk:
      break;
    case kEventCommandEnd:
      EndCommand();
      break;
    case kEventStraySemicolon:
      DDF_ReportWarning(run_, "Badly formed command: Unexpected semicolon `;'\n");
      break;
    case kEventEntryStart:
      if (bracket_depth_ > 0) DDF_ReportError(run_, "Unclosed () brackets detected.\n");
      if (entry_count_ % (info_.entries_per_dot < 1 ? 1 : info_.entries_per_dot) == 0) LogText(run_, ".");
      entry_count_++;
      if (no_entry_yet_) {
        no_entry_yet_ = false;
      } else {
        DDF_SetLineContext(run_, nullptr, 0);
        if (entry_named_) info_.on_entry_end(types_run_);
        buffer_->Clear();
        DDF_ClearEntryContext(run_);
      }
      entry_named_ = false;
      state_ = kInEntryName;
      break;
    case kEventEntryEnd:
      UpperCaseToken(*buffer_);
      {
        // "[%s]", made without formatting: one per entry.
        std::string& entry = run_.context.entry.emplace(1, '[');
        entry.append(buffer_->text).push_back(']');
      }
      info_.on_entry_start(types_run_, buffer_->text);
      entry_named_ = true;
      buffer_->Clear();
      state_ = kInCommand;
      break;
    case kEventCommentStart:
      if (comment_depth_ == 0) {
        saved_state_ = state_;
        state_ = kInComment;
      }
      comment_depth_++;
      break;
    case kEventCommentEnd:
      if (--comment_depth_ == 0) state_ = saved_state_;
      break;
    case kEventSeparator:
      EndValue(false);
      break;
    case kEventStringStart:
      quoted_ = true;
      state_ = kInString;
      break;
    case kEventStringEnd:
      state_ = kInValue;
      break;
    case kEventOpenBracket:
      bracket_depth_++;
      break;
    case kEventCloseBracket:
      if (--bracket_depth_ < 0) DDF_ReportError(run_, "Unexpected `)' bracket.\n");
      break;
    case kEventTagStart:
      state_ = kInTag;
      break;
    case kEventTagEnd:
      if (!EqualIgnoringCase(buffer_->text, info_.start_tag))
        DDF_ReportError(run_, "Start tag <%s> expected, found <%s>!\n", info_.start_tag, buffer_->text);
      buffer_->Clear();
      state_ = kBeforeEntry;
      break;
    case kEventTerminator:
      EndValue(true);
      break;
  }
}

}  // namespace

namespace {

void ReadText(ReaderRun& run, const ReadInfo& info, char* text, std::size_t length, bool fast) {
  run.context.line_number = 1;
  DDF_SetLineContext(run, nullptr, 0);
  DDF_SetFileContext(run, info.file_name);
  FileReader reader(run, info, text, length, fast);
  try {
    reader.Read();
  } catch (...) {
    // The context outlives the text.
    DDF_KeepLineContext(run);
    throw;
  }
}

}  // namespace

void DDF_ReadText(ReaderRun& run, const ReadInfo& info, char* text, std::size_t length) {
  ReadText(run, info, text, length, true);
}

void DDF_ReadTextCharByChar(ReaderRun& run, const ReadInfo& info, char* text, std::size_t length) {
  ReadText(run, info, text, length, false);
}

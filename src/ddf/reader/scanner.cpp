#include "ddf/reader/scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <type_traits>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/console.h"
#include "support/report.h"
#include "support/kiln.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr bool IsSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
constexpr bool IsAlnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
constexpr char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool IsValueChar(char c) {
  if (IsAlnum(static_cast<unsigned char>(c))) return true;
  switch (c) {
    case ' ': case '-': case ':': case '.': case '[': case ']': case '\\': case '!':
    case '=': case '#': case '%': case '@': case '?':
      return true;
    default:
      return false;
  }
}

// The fast-path class of a character in a state, following the rules of
// DDF_MainProcessChar: characters it turns into an event or a message, and
// those the reader itself looks at, are Slow.
constexpr ScanClass Classify(ScanState state, unsigned char c) {
  constexpr ScanClass kSlow{ScanAction::Slow, 0}, kSkip{ScanAction::Skip, 0};
  const char ch = static_cast<char>(c);
  if (c == '\n' || c == '#') return kSlow;
  if (state == IN_STRING) {
    if (c == '\\' || c == '"') return kSlow;
    return ScanClass{ScanAction::Append, ch};
  }
  if (IsSpace(c)) return kSkip;
  if (c == '{' || c == '}' || c == '/') return kSlow;
  const char m = c == '_' ? ' ' : ch;
  const ScanClass append{ScanAction::Append, m};
  switch (state) {
    case BEFORE_TAG:
      return kSlow;
    case IN_TAG:
      return c == '>' ? kSlow : append;
    case BEFORE_ENTRY:
      return c == '[' ? kSlow : kSkip;
    case IN_ENTRY_NAME:
      if (c == ']') return kSlow;
      return (IsAlnum(static_cast<unsigned char>(m)) || m == ' ' || m == ':') ? append : kSkip;
    case IN_COMMAND:
      if (c == '=' || c == ';' || c == '[') return kSlow;
      return (IsAlnum(static_cast<unsigned char>(m)) || m == ' ' || m == '(' || m == ')' || m == '.') ? append : kSkip;
    case IN_VALUE:
      if (c == '"' || c == ';' || c == ',' || c == '(' || c == ')') return kSlow;
      if (IsValueChar(m)) return ScanClass{ScanAction::Append, Upper(m)};
      return (m >= ' ' && m <= '~') ? kSlow : kSkip;
    case IN_COMMENT:
      return kSkip;
    default:
      return kSlow;
  }
}

constexpr int kScanStates = IN_STRING + 1;

struct ScanTable {
  ScanClass rows[kScanStates][256];
};

constexpr ScanTable MakeScanTable() {
  ScanTable table{};
  for (int state = 0; state < kScanStates; ++state)
    for (int c = 0; c < 256; ++c)
      table.rows[state][c] = Classify(static_cast<ScanState>(state), static_cast<unsigned char>(c));
  return table;
}

constexpr ScanTable kScanTable = MakeScanTable();

// The same classes in the form the reader's loop wants: the character to
// append in the low eight bits, and above them 0 (skip), 1 (append) or
// 2 (slow), so that skipping and appending take one path without branches.
constexpr unsigned kFastAppend = 0x100, kFastSlow = 0x200;
struct FastScanTable {
  uint16_t rows[kScanStates][256];
};

constexpr FastScanTable MakeFastScanTable() {
  FastScanTable table{};
  for (int state = 0; state < kScanStates; ++state) {
    for (int c = 0; c < 256; ++c) {
      const ScanClass k = kScanTable.rows[state][c];
      const unsigned kind = k.action == ScanAction::Append ? kFastAppend : k.action == ScanAction::Skip ? 0 : kFastSlow;
      table.rows[state][c] = static_cast<uint16_t>(kind | static_cast<unsigned char>(k.out));
    }
  }
  return table;
}

constexpr FastScanTable kFastScanTable = MakeFastScanTable();

bool StartsWithNoCase(const char* p, const char* end, const char* word) {
  for (; *word; ++p, ++word) {
    if (p >= end || Upper(*p) != *word) return false;
  }
  return true;
}

// Whether a character is part of a plain run in `state`: one that the fast
// path appends as the table says (IN_ENTRY_NAME, IN_COMMAND, IN_VALUE,
// IN_STRING) or skips (IN_COMMENT) with nothing else to do. In comments '/'
// is plain too: "//" starts a line comment only outside them.
constexpr bool IsPlain(ScanState state, unsigned char c) {
  const ScanAction action = kScanTable.rows[state][c].action;
  switch (state) {
    case IN_ENTRY_NAME:
    case IN_COMMAND:
    case IN_VALUE:
    case IN_STRING:
      return action == ScanAction::Append;
    case IN_COMMENT:
      return action == ScanAction::Skip || c == '/';
    default:
      return false;
  }
}

// Whether the reader looks for plain runs in `state` (skipping or appending
// one character at a time elsewhere).
constexpr bool HasPlainRuns(ScanState state) {
  return state == IN_ENTRY_NAME || state == IN_COMMAND || state == IN_VALUE || state == IN_STRING ||
         state == IN_COMMENT;
}

// The plain run at the start of a block of kPlainBlock bytes, one character
// at a time: its length, and in `out` (kPlainBlock bytes, unused in
// IN_COMMENT, which skips) the run as it is appended. Bytes of `out` past the
// run are left undefined.
constexpr std::size_t kPlainBlock = 16;

template <ScanState S>
std::size_t PlainRunPortable(const char* in, char* out) {
  std::size_t r = 0;
  for (; r < kPlainBlock && IsPlain(S, static_cast<unsigned char>(in[r])); ++r)
    if (S != IN_COMMENT) out[r] = kScanTable.rows[S][static_cast<unsigned char>(in[r])].out;
  return r;
}

#if defined(__SSE2__)
// The same sixteen bytes at a time: a mask of the bytes that are not plain,
// whose lowest bit gives the run's length, and the whole block converted
// (letters upper-cased in values, '_' as ' ' outside strings) in one store.

// 0xFF in the bytes in lo..hi: x - lo (modulo 256) is at most hi - lo, as a
// signed compare after moving the range to the bottom of the signed bytes.
inline __m128i InRange(__m128i x, unsigned char lo, unsigned char hi) {
  const __m128i moved = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - lo)));
  return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + (hi - lo) + 1)));
}
inline __m128i Is(__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); }

template <ScanState S>
[[gnu::always_inline]] inline std::size_t PlainRunSse2(const char* in, char* out) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  unsigned stops;  // a bit per byte that is not plain
  if constexpr (S == IN_STRING || S == IN_COMMENT) {
    // Everything up to the few characters that end the run.
    constexpr bool string = S == IN_STRING;
    const __m128i ends = _mm_or_si128(_mm_or_si128(Is(x, string ? '"' : '{'), Is(x, string ? '\\' : '}')),
                                      _mm_or_si128(Is(x, '\n'), Is(x, '#')));
    stops = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if constexpr (string) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
  } else {
    // Letters and digits, and '_' (appended as ' ').
    const __m128i underscore = Is(x, '_');
    __m128i converted = _mm_sub_epi8(x, _mm_and_si128(underscore, _mm_set1_epi8(0x5F - 0x20)));
    __m128i plain;
    if constexpr (S == IN_VALUE) {
      // Values: - . 0-9 : ? @ A-Z [ \ ] a-z ! = % ("?@A-Z[\]" is one range),
      // with 'a'-'z' upper-cased.
      const __m128i lower = InRange(x, 'a', 'z');
      converted = _mm_sub_epi8(converted, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
      plain = _mm_or_si128(_mm_or_si128(lower, underscore), _mm_or_si128(InRange(x, '?', ']'), InRange(x, '-', '.')));
      plain = _mm_or_si128(plain, _mm_or_si128(InRange(x, '0', ':'), Is(x, '!')));
      plain = _mm_or_si128(plain, _mm_or_si128(Is(x, '='), Is(x, '%')));
    } else {
      const __m128i letter = InRange(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
      plain = _mm_or_si128(letter, underscore);
      if constexpr (S == IN_ENTRY_NAME) {
        plain = _mm_or_si128(plain, InRange(x, '0', ':'));
      } else {
        plain = _mm_or_si128(plain, _mm_or_si128(InRange(x, '0', '9'), InRange(x, '(', ')')));
        plain = _mm_or_si128(plain, Is(x, '.'));
      }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), converted);
    stops = ~static_cast<unsigned>(_mm_movemask_epi8(plain)) & 0xFFFFu;
  }
  return stops ? static_cast<std::size_t>(__builtin_ctz(stops)) : kPlainBlock;
}

template <ScanState S>
[[gnu::always_inline]] inline std::size_t PlainRun(const char* in, char* out) {
  return PlainRunSse2<S>(in, out);
}
#else
template <ScanState S>
std::size_t PlainRun(const char* in, char* out) {
  return PlainRunPortable<S>(in, out);
}
#endif

void UpperCase(TokenBuffer& buffer) {
  const std::size_t n = buffer.length;
  char* const text = buffer.text;
#if defined(__SSE2__)
  // Sixteen bytes at a time, the last block ending at the token's end, or
  // the first sixteen bytes of the buffer for a shorter token: converting a
  // byte twice, or bytes past the terminator, changes nothing that is read.
  static_assert(sizeof buffer.text >= kPlainBlock);
  const auto convert = [text](std::size_t at) {
    char* const p = text + at;
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lower = _mm_and_si128(InRange(x, 'a', 'z'), _mm_set1_epi8(0x20));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_sub_epi8(x, lower));
  };
  if (n <= kPlainBlock) {
    convert(0);
    return;
  }
  for (std::size_t i = 0; i + kPlainBlock < n; i += kPlainBlock) convert(i);
  convert(n - kPlainBlock);
#else
  // The length in a local: the compiler may then convert many at a time.
  for (std::size_t i = 0; i < n; ++i) text[i] = Upper(text[i]);
#endif
}

}  // namespace

ScanEvent DDF_MainProcessChar(Kiln& run, char character, TokenBuffer& buffer, ScanState state) {
  if (buffer.length >= TokenBuffer::kSize)
    DDF_ReportError(run, "DDF_MainProcessChar: Read Buffer Size Exceeded, Size: %d\n", static_cast<int>(TokenBuffer::kSize));

  char c = character;
  if (state != IN_STRING) {
    if (IsSpace(static_cast<unsigned char>(c))) return EV_NONE;
    if (c == '_') c = ' ';
    if (c == '{') return EV_COMMENT_START;
    if (state == IN_COMMENT && c == '}') return EV_COMMENT_END;
    if (c == '}') DDF_ReportError(run, "DDF: Encountered '}' without previous '{'.\n");
  } else if (c == '\\' && !run.escape_pending) {
    run.escape_pending = true;
    return EV_NONE;
  }

  switch (state) {
    case BEFORE_TAG:
      if (c == '<') return EV_TAG_START;
      DDF_ReportError(run, "DDF: File must start with a tag!\n");

    case IN_TAG:
      if (c == '>') return EV_TAG_END;
      buffer.Append(c);
      return EV_OK;

    case BEFORE_ENTRY:
      return c == '[' ? EV_ENTRY_START : EV_NONE;

    case IN_ENTRY_NAME:
      if (c == ']') return EV_ENTRY_END;
      if (IsAlnum(static_cast<unsigned char>(c)) || c == ' ' || c == ':') {
        buffer.Append(c);
        return EV_OK;
      }
      return EV_NONE;

    case IN_COMMAND:
      if (c == '=') return EV_COMMAND_END;
      if (c == ';') return EV_STRAY_SEMICOLON;
      if (c == '[') return EV_ENTRY_START;
      if (IsAlnum(static_cast<unsigned char>(c)) || c == ' ' || c == '(' || c == ')' || c == '.') {
        buffer.Append(c);
        return EV_OK;
      }
      return EV_NONE;

    case IN_VALUE:
      if (c == '"') return EV_STRING_START;
      if (c == ';') return EV_TERMINATOR;
      if (c == ',') return EV_SEPARATOR;
      if (c == '(') {
        buffer.Append(c);
        return EV_OPEN_BRACKET;
      }
      if (c == ')') {
        buffer.Append(c);
        return EV_CLOSE_BRACKET;
      }
      if (IsValueChar(c)) {
        buffer.Append(Upper(c));
        return EV_OK;
      }
      if (c >= ' ' && c <= '~') {
        DDF_ReportWarning(run, "DDF: Illegal character '%c' found.\n", c);
        return EV_NONE;
      }
      return EV_NONE;

    case IN_COMMENT:
      return EV_NONE;

    case IN_STRING:
      if (run.escape_pending) {
        run.escape_pending = false;
        buffer.Append(c == 'n' ? '\n' : c);
        return EV_OK;
      }
      if (c == '"') return EV_STRING_END;
      buffer.Append(c);
      return EV_OK;
  }
  LogFatal(run, "DDF_MainProcessChar: INTERNAL ERROR: Bad status value %d !\n", static_cast<int>(state));
}

ScanClass DDF_ScanClass(ScanState state, unsigned char character) {
  const int row = static_cast<int>(state);
  if (row < 0 || row >= kScanStates) return ScanClass{ScanAction::Slow, 0};
  return kScanTable.rows[row][character];
}

namespace {

// Calls f(std::integral_constant<ScanState, S>) for the state S, or returns
// a value-initialised result for a value that is no state.
template <class F>
auto WithState(ScanState state, F f) {
  switch (state) {
    case BEFORE_TAG: return f(std::integral_constant<ScanState, BEFORE_TAG>{});
    case IN_TAG: return f(std::integral_constant<ScanState, IN_TAG>{});
    case BEFORE_ENTRY: return f(std::integral_constant<ScanState, BEFORE_ENTRY>{});
    case IN_ENTRY_NAME: return f(std::integral_constant<ScanState, IN_ENTRY_NAME>{});
    case IN_COMMAND: return f(std::integral_constant<ScanState, IN_COMMAND>{});
    case IN_VALUE: return f(std::integral_constant<ScanState, IN_VALUE>{});
    case IN_STRING: return f(std::integral_constant<ScanState, IN_STRING>{});
    case IN_COMMENT: return f(std::integral_constant<ScanState, IN_COMMENT>{});
  }
  return decltype(f(std::integral_constant<ScanState, BEFORE_TAG>{})){};
}

}  // namespace

std::size_t DDF_PlainRun(ScanState state, const char* block, char* out) {
  return WithState(state, [&](auto s) -> std::size_t {
    if constexpr (HasPlainRuns(s.value)) return PlainRun<s.value>(block, out);
    return 0;
  });
}

std::size_t DDF_PlainRunPortable(ScanState state, const char* block, char* out) {
  return WithState(state, [&](auto s) -> std::size_t {
    if constexpr (HasPlainRuns(s.value)) return PlainRunPortable<s.value>(block, out);
    return 0;
  });
}

namespace {

// The per-file reading state of DDF_MainReadText.
class FileReader {
 public:
  FileReader(Kiln& run, const ReadInfo& info, char* text, std::size_t length, bool fast)
      : run_(run), info_(info), pos_(text), end_(text + length), fast_(fast) {}

  void Read();

 private:
  void SkipAndAppend();
  template <ScanState S>
  bool SkipAndAppendIn();
  void ReadDefine();
  void Deliver(bool last);
  void EndCommand();
  void EndValue(bool last);
  void Handle(ScanEvent event);

  Kiln& run_;
  const ReadInfo& info_;
  char* pos_;
  char* const end_;
  const bool fast_;
  TokenBuffer buffer_;
  ScanState state_ = BEFORE_TAG;
  ScanState saved_state_ = BEFORE_TAG;
  TokenBuffer command_;  // the last command, upper-cased
  bool have_command_ = false;
  int value_index_ = 0;
  int comment_depth_ = 0;
  int bracket_depth_ = 0;
  bool no_entry_yet_ = true;
  // The type has been told about the current entry (its name was complete).
  // A file may end inside an entry's name; that entry is not finished.
  bool entry_named_ = false;
  int entry_count_ = 0;
  // Define names and replacements are cut out of the file text in place;
  // names are unique within a file, so a map keeps the first-match rule.
  std::unordered_map<std::string_view, const char*> define_index_;
};

// The fast path: skips and appends the characters that need nothing else,
// up to the next one that does (or a full token, whose next character is the
// fatal one). Outside strings it also counts line feeds, which are white
// space there, unless a '#' follows (#CLEARALL is looked for after one).
// The characters that end most commands and values ('=' after a command,
// ';' and ',' after a value) it handles itself and goes on in the new state.
void FileReader::SkipAndAppend() {
  for (;;) {
    if (buffer_.length >= TokenBuffer::kSize || (state_ == IN_STRING && run_.escape_pending)) return;
    if (!WithState(state_, [this](auto s) { return SkipAndAppendIn<s.value>(); })) return;
  }
}

// One character at a time by the table, and where the state has plain runs
// (HasPlainRuns) a whole run at a time while sixteen bytes of text and of
// token room are left: the run ends at the first character that is not
// plain, which the table then takes. True when it stopped at the end of a
// command or value and handled it (as DDF_MainProcessChar's event would be,
// the token having room).
template <ScanState S>
bool FileReader::SkipAndAppendIn() {
  const uint16_t* const classes = kFastScanTable.rows[S];
  constexpr bool line_feed_is_space = S != IN_STRING;
  // Locals throughout: the stores into the token could alias any member.
  char* p = pos_;
  char* const end = end_;
  char* const text = buffer_.text;
  std::size_t n = buffer_.length;
  int line_number = run_.context.line_number;
  const char* line = nullptr;  // the start of the last line begun here
  while (p < end) {
    if constexpr (HasPlainRuns(S)) {
      if (end - p >= static_cast<std::ptrdiff_t>(kPlainBlock) && n + kPlainBlock <= TokenBuffer::kSize) {
        const std::size_t run = PlainRun<S>(p, text + n);
        p += run;
        if (S != IN_COMMENT) n += run;
        if (run == kPlainBlock) {
          if (n >= TokenBuffer::kSize) break;
          continue;
        }
      }
    }
    const unsigned k = classes[static_cast<unsigned char>(*p)];
    if (k >= kFastSlow) {
      // The text ends in a zero byte, so p[1] can be read.
      if (*p != '\n' || !line_feed_is_space || p[1] == '#') break;
      ++line_number;
      line = ++p;
      continue;
    }
    // A skipped character is stored too, but not counted.
    text[n] = static_cast<char>(k);
    n += k >> 8;
    ++p;
    if (n >= TokenBuffer::kSize) break;
  }
  buffer_.length = n;
  text[n] = '\0';
  pos_ = p;
  run_.context.line_number = line_number;
  if (line) DDF_SetLineContextLater(run_, line);
  if (p == end || n >= TokenBuffer::kSize) return false;
  if constexpr (S == IN_VALUE) {
    if (*p == ';' || *p == ',') {
      pos_ = p + 1;
      EndValue(*p == ';');
      return true;
    }
  } else if constexpr (S == IN_COMMAND) {
    if (*p == '=') {
      pos_ = p + 1;
      EndCommand();
      return true;
    }
  }
  return false;
}

void FileReader::ReadDefine() {
  // The define is cut out of the text in place: the line shown in messages
  // is the text as it was.
  DDF_KeepLineContext(run_);
  // Skip the seven letters and the one character after them.
  char* p = pos_ + 7;
  if (p < end_) ++p;
  char* name = p;
  while (p < end_ && *p != ' ') ++p;
  if (p >= end_) {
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
  bool continued = false;  // a backslash was seen on the current line
  while (p < end_) {
    if (*p == '\r') *p = ' ';
    if (*p == '\\') continued = true;
    if (*p == '\n') {
      run_.context.line_number++;
      if (!continued) break;
      continued = false;
    }
    ++p;
  }
  // The final line feed (or the end of the text) ends the replacement.
  if (p < end_) {
    *p = '\0';
    pos_ = p + 1;
  } else {
    pos_ = end_;
  }
  if (define_index_.count(name_view)) {
    std::string shown(name_view);
    DDF_ReportError(run_, "Redefinition of '%s'\n", shown.c_str());
  }
  define_index_.emplace(name_view, value);
  buffer_.Clear();
}

void FileReader::Deliver(bool last) {
  const char* value = buffer_.text;
  if (!define_index_.empty()) {
    // Compared as the zero-terminated text the callback would get.
    auto found = define_index_.find(std::string_view(buffer_.text));
    if (found != define_index_.end()) value = found->second;
  }
  info_.on_field(run_, have_command_ ? command_.text : "", value, value_index_, last);
}

void FileReader::Read() {
  while (pos_ < end_) {
    if (fast_) {
      SkipAndAppend();
      if (pos_ >= end_) break;
    }
    if (*pos_ == '#' && StartsWithNoCase(pos_, end_, "#DEFINE")) {
      ReadDefine();
      continue;
    }
    if (comment_depth_ == 0 && state_ != IN_STRING && *pos_ == '/' && pos_ + 1 < end_ && pos_[1] == '/') {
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
        info_.on_clear_all(run_);
        while (pos_ < end_ && *pos_ != '\r' && *pos_ != '\n') ++pos_;
        continue;
      }
      // Outside strings a line feed is white space (DDF_MainProcessChar
      // only checks that the token has room for it).
      if (fast_ && state_ != IN_STRING && buffer_.length < TokenBuffer::kSize) continue;
    }

    Handle(DDF_MainProcessChar(run_, c, buffer_, state_));
  }

  DDF_SetLineContext(run_, nullptr, 0);
  if (comment_depth_ > 0) DDF_ReportError(run_, "Unclosed comments detected.\n");
  if (bracket_depth_ > 0) DDF_ReportError(run_, "Unclosed () brackets detected.\n");
  if (entry_named_) info_.on_entry_end(run_);
  DDF_ClearEntryContext(run_);
  DDF_SetFileContext(run_, nullptr);
  LogText(run_, "\n");
}

void FileReader::EndCommand() {
  UpperCase(buffer_);
  std::memcpy(command_.text, buffer_.text, buffer_.length + 1);
  command_.length = buffer_.length;
  have_command_ = true;
  buffer_.Clear();
  state_ = IN_VALUE;
}

// At ';' (last) or ','.
void FileReader::EndValue(bool last) {
  if (last) {
    if (bracket_depth_ > 0) DDF_ReportError(run_, "Missing ')' bracket in ddf command.\n");
    Deliver(true);
    value_index_ = 0;
    buffer_.Clear();
    state_ = IN_COMMAND;
  } else if (bracket_depth_ > 0) {
    buffer_.Append(',');
  } else {
    Deliver(false);
    value_index_++;
    buffer_.Clear();
  }
}

void FileReader::Handle(ScanEvent event) {
  switch (event) {
    case EV_NONE:
    case EV_OK:
      break;
    case EV_COMMAND_END:
      EndCommand();
      break;
    case EV_STRAY_SEMICOLON:
      DDF_ReportWarning(run_, "Badly formed command: Unexpected semicolon `;'\n");
      break;
    case EV_ENTRY_START:
      if (bracket_depth_ > 0) DDF_ReportError(run_, "Unclosed () brackets detected.\n");
      if (entry_count_ % (info_.entries_per_dot < 1 ? 1 : info_.entries_per_dot) == 0) LogText(run_, ".");
      entry_count_++;
      if (no_entry_yet_) {
        no_entry_yet_ = false;
      } else {
        DDF_SetLineContext(run_, nullptr, 0);
        if (entry_named_) info_.on_entry_end(run_);
        buffer_.Clear();
        DDF_ClearEntryContext(run_);
      }
      entry_named_ = false;
      state_ = IN_ENTRY_NAME;
      break;
    case EV_ENTRY_END:
      UpperCase(buffer_);
      {
        // "[%s]", made without formatting: one per entry.
        std::string& entry = run_.context.entry.emplace(1, '[');
        entry.append(buffer_.text).push_back(']');
      }
      info_.on_entry_start(run_, buffer_.text);
      entry_named_ = true;
      buffer_.Clear();
      state_ = IN_COMMAND;
      break;
    case EV_COMMENT_START:
      if (comment_depth_ == 0) {
        saved_state_ = state_;
        state_ = IN_COMMENT;
      }
      comment_depth_++;
      break;
    case EV_COMMENT_END:
      if (--comment_depth_ == 0) state_ = saved_state_;
      break;
    case EV_SEPARATOR:
      EndValue(false);
      break;
    case EV_STRING_START:
      state_ = IN_STRING;
      break;
    case EV_STRING_END:
      state_ = IN_VALUE;
      break;
    case EV_OPEN_BRACKET:
      bracket_depth_++;
      break;
    case EV_CLOSE_BRACKET:
      if (--bracket_depth_ < 0) DDF_ReportError(run_, "Unexpected `)' bracket.\n");
      break;
    case EV_TAG_START:
      state_ = IN_TAG;
      break;
    case EV_TAG_END:
      if (strcasecmp(buffer_.text, info_.start_tag) != 0)
        DDF_ReportError(run_, "Start tag <%s> expected, found <%s>!\n", info_.start_tag, buffer_.text);
      buffer_.Clear();
      state_ = BEFORE_ENTRY;
      break;
    case EV_TERMINATOR:
      EndValue(true);
      break;
  }
}

}  // namespace

namespace {

void ReadText(Kiln& run, const ReadInfo& info, char* text, std::size_t length, bool fast) {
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

void DDF_MainReadText(Kiln& run, const ReadInfo& info, char* text, std::size_t length) {
  ReadText(run, info, text, length, true);
}

void DDF_MainReadTextCharByChar(Kiln& run, const ReadInfo& info, char* text, std::size_t length) {
  ReadText(run, info, text, length, false);
}

// The definition-file scanner: classifies characters, collects tokens and
// calls the owning definition type back per entry, value and clear-all.
#pragma once

#include <cstddef>

struct ReaderRun;
struct TypesRun;

// What a definition type hands to the reader.
struct ReadInfo {
  const char* banner;     // printed before reading, e.g. "DDF_InitSounds"
  const char* file_name;  // e.g. "sounds.ddf"
  const char* start_tag;  // e.g. "SOUNDS"
  int entries_per_dot;    // a progress dot per this many entries (<1 counts as 1)
  void (*on_entry_start)(TypesRun& run, const char* name);
  void (*on_field)(TypesRun& run, const char* command, const char* value, int index, bool last);
  void (*on_entry_end)(TypesRun& run);
  void (*on_clear_all)(TypesRun& run);
};

enum ScanState {
  kBeforeTag,
  kInTag,
  kBeforeEntry,
  kInEntryName,
  kInCommand,
  kInValue,
  kInComment,
  kInString,
};

enum ScanEvent {
  kEventNone,
  kEventCommandEnd,
  kEventStraySemicolon,
  kEventEntryStart,
  kEventEntryEnd,
  kEventCommentStart,
  kEventCommentEnd,
  kEventSeparator,
  kEventStringStart,
  kEventStringEnd,
  kEventOpenBracket,
  kEventCloseBracket,
  kEventTagStart,
  kEventTagEnd,
  kEventTerminator,
  kEventOk,
};

// The token buffer: at most 1023 characters and a terminator.
struct TokenBuffer {
  static constexpr std::size_t kSize = 1024;
  // Room for the longest token the fatal check lets through plus a comma.
  char text[kSize + 4] = {};
  std::size_t length = 0;

  void Clear() {
    length = 0;
    text[0] = '\0';
  }
  void Append(char c) {
    text[length++] = c;
    text[length] = '\0';
  }
};

ScanEvent DDF_ProcessChar(ReaderRun& run, char character, TokenBuffer& buffer, ScanState state);

// How the reader's fast path sees a character in a state, derived from the
// rules of DDF_ProcessChar: Skip it or Append `out` (where that gives
// kEventNone or kEventOk and nothing else), count a LineFeed itself, an Event that
// is all the character gives, or Stop and leave the character to the
// reading loop.
struct ScanTake {
  enum Kind : unsigned char { kStop, kSkip, kAppend, kLineFeed, kEvent } kind;
  char out;
  ScanEvent event;
};
ScanTake DDF_ScanTake(ScanState state, unsigned char character);

// The run the fast path takes at once at the start of the 16 bytes at
// `block`: the characters it appends there in `state` (in a state that
// appends none, those it skips). Returns its length and stores in `out`
// (16 bytes) the run as appended; sixteen bytes at once where the target has
// SSE2, else a character at a time.
std::size_t DDF_PlainBlock(ScanState state, const char* block, char* out);

// Scans text already in memory as if it had been read from info.file_name
// (the text is modified in place and text[length] must be a zero byte).
// Used by DDF_ReadFile and by tests.
void DDF_ReadText(ReaderRun& run, const ReadInfo& info, char* text, std::size_t length);
// The reference for the fast path: every character goes through
// DDF_ProcessChar. Tests compare the two.
void DDF_ReadTextCharByChar(ReaderRun& run, const ReadInfo& info, char* text, std::size_t length);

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
  BEFORE_TAG,
  IN_TAG,
  BEFORE_ENTRY,
  IN_ENTRY_NAME,
  IN_COMMAND,
  IN_VALUE,
  IN_COMMENT,
  IN_STRING,
};

enum ScanEvent {
  EV_NONE,
  EV_COMMAND_END,
  EV_STRAY_SEMICOLON,
  EV_ENTRY_START,
  EV_ENTRY_END,
  EV_COMMENT_START,
  EV_COMMENT_END,
  EV_SEPARATOR,
  EV_STRING_START,
  EV_STRING_END,
  EV_OPEN_BRACKET,
  EV_CLOSE_BRACKET,
  EV_TAG_START,
  EV_TAG_END,
  EV_TERMINATOR,
  EV_OK,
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

ScanEvent DDF_MainProcessChar(ReaderRun& run, char character, TokenBuffer& buffer, ScanState state);

// How the reader's fast path sees a character in a state, derived from the
// rules of DDF_MainProcessChar: Skip it or Append `out` (where that gives
// EV_NONE or EV_OK and nothing else), count a LineFeed itself, an Event that
// is all the character gives, or Stop and leave the character to the
// reading loop.
struct ScanTake {
  enum Kind : unsigned char { Stop, Skip, Append, LineFeed, Event } kind;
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
// Used by DDF_MainReadFile and by tests.
void DDF_MainReadText(ReaderRun& run, const ReadInfo& info, char* text, std::size_t length);
// The reference for the fast path: every character goes through
// DDF_MainProcessChar. Tests compare the two.
void DDF_MainReadTextCharByChar(ReaderRun& run, const ReadInfo& info, char* text, std::size_t length);

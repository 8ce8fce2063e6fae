// The definition-file scanner: classifies characters, collects tokens and
// calls the owning definition type back per entry, value and clear-all.
#pragma once

#include <cstddef>

struct Kiln;

// What a definition type hands to the reader.
struct ReadInfo {
  const char* banner;     // printed before reading, e.g. "DDF_InitSounds"
  const char* file_name;  // e.g. "sounds.ddf"
  const char* start_tag;  // e.g. "SOUNDS"
  int entries_per_dot;    // a progress dot per this many entries (<1 counts as 1)
  void (*on_entry_start)(Kiln& run, const char* name);
  void (*on_field)(Kiln& run, const char* command, const char* value, int index, bool last);
  void (*on_entry_end)(Kiln& run);
  void (*on_clear_all)(Kiln& run);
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

ScanEvent DDF_MainProcessChar(Kiln& run, char character, TokenBuffer& buffer, ScanState state);

// What the reader may do with a character without DDF_MainProcessChar:
// Skip it (an EV_NONE without effect), Append `out` to the token (an EV_OK),
// or hand it to the character-by-character path (Slow: events, messages,
// line feeds, '#', '/' and the escapes of strings). The reader uses it only
// while the token has room and no escape is pending.
enum class ScanAction : unsigned char { Slow, Skip, Append };
struct ScanClass {
  ScanAction action;
  char out;
};
ScanClass DDF_ScanClass(ScanState state, unsigned char character);

// The run of plain characters at the start of the 16 bytes at `block` in
// `state` (those the reader skips or appends a run at a time: see scanner.cpp):
// its length (0 to 16, always 0 in states without runs), and in `out` (16
// bytes) the run as it is appended. DDF_PlainRun is the form the reader uses
// (sixteen bytes at once where the target has SSE2), DDF_PlainRunPortable the
// one for other targets; tests compare the two.
std::size_t DDF_PlainRun(ScanState state, const char* block, char* out);
std::size_t DDF_PlainRunPortable(ScanState state, const char* block, char* out);

// Scans text already in memory as if it had been read from info.file_name
// (the text is modified in place and text[length] must be a zero byte).
// Used by DDF_MainReadFile and by tests.
void DDF_MainReadText(Kiln& run, const ReadInfo& info, char* text, std::size_t length);
// The same without the fast path: every character goes through
// DDF_MainProcessChar. Tests compare the two.
void DDF_MainReadTextCharByChar(Kiln& run, const ReadInfo& info, char* text, std::size_t length);

// Definition-file problems reported with their position (file, line, entry,
// line contents), and the setters of that message context.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "support/console.h"

struct Kiln;

// The four context values that the DDF report functions show.
struct MessageContext {
  std::optional<std::string> file;
  int line_number = 1;
  std::optional<std::string> entry;
  std::optional<std::string> line;
  // A line not copied into `line` yet (DDF_SetLineContextLater).
  const char* pending_line = nullptr;
};

// Fatal: the message and the context lines, then exit code 1.
[[noreturn]] void DDF_ReportError(Kiln& run, const char* format, ...) KILN_PRINTF(2, 3);
// Not fatal: every line prefixed with "WARNING: ".
void DDF_ReportWarning(Kiln& run, const char* format, ...) KILN_PRINTF(2, 3);

void DDF_SetFileContext(Kiln& run, const char* name);  // nullptr clears
void DDF_SetEntryContext(Kiln& run, const char* format, ...) KILN_PRINTF(2, 3);
void DDF_ClearEntryContext(Kiln& run);
// The text is cut to 500 characters; nullptr clears.
void DDF_SetLineContext(Kiln& run, const char* text, std::size_t length);
// The same for a zero-terminated text whose line ends at the first '\r',
// '\n' or zero byte; the line is copied only when a message shows it or
// DDF_KeepLineContext is called, so the text must stay unchanged until then.
void DDF_SetLineContextLater(Kiln& run, const char* text);
void DDF_KeepLineContext(Kiln& run);

constexpr std::size_t kLineContextLimit = 500;

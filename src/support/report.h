// Definition-file problems reported with their position (file, line, entry,
// line contents), and the setters of that message context.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "support/console.h"

// The four context values that the DDF report functions show.
struct MessageContext {
  std::optional<std::string> file;
  // The file as it was opened ("./ddf/things.ddf", "mymod.wad:DDFTHING"),
  // which diagnostic lines name; empty: `file`. Cleared with the file.
  std::string path;
  int line_number = 1;
  std::optional<std::string> entry;
  std::optional<std::string> line;
  // A line not copied into `line` yet (DDF_SetLineContextLater).
  const char* pending_line = nullptr;
};

// The console with the message context that the DDF reports show.
struct Reporter : Console {
  using Console::Console;
  MessageContext context;
};

// Fatal: the message and the context lines, then exit code 1.
[[noreturn]] void DDF_ReportError(Reporter& reporter, const char* format, ...) KILN_PRINTF(2, 3);
// Not fatal: every line prefixed with "WARNING: ".
void DDF_ReportWarning(Reporter& reporter, const char* format, ...) KILN_PRINTF(2, 3);

void DDF_SetFileContext(Reporter& reporter, const char* name);  // nullptr clears, also the path
void DDF_SetEntryContext(Reporter& reporter, const char* format, ...) KILN_PRINTF(2, 3);
void DDF_ClearEntryContext(Reporter& reporter);
// The text is cut to 500 characters; nullptr clears.
void DDF_SetLineContext(Reporter& reporter, const char* text, std::size_t length);
// The same for a zero-terminated text whose line ends at the first '\r',
// '\n' or zero byte; the line is copied only when a message shows it or
// DDF_KeepLineContext is called, so the text must stay unchanged until then.
void DDF_SetLineContextLater(Reporter& reporter, const char* text);
void DDF_KeepLineContext(Reporter& reporter);

constexpr std::size_t kLineContextLimit = 500;

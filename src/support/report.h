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

constexpr std::size_t kLineContextLimit = 500;

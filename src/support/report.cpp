#include "support/report.h"

#include <cstdarg>
#include <string>
#include <string_view>

#include "support/ascii.h"


namespace {

// One context line: `prefix`, then `label`, then `value` up to its first
// zero byte and a line feed.
void AppendContextLine(MessageText& text, std::string_view prefix, std::string_view label, const std::string& value) {
  text.Append(prefix);
  text.Append(label);
  text.AppendString(value.c_str());
  text.Append("\n", 1);
}

// "<prefix><near> <line number> of <file>\n".
void AppendNearLine(MessageText& text, std::string_view prefix, std::string_view near, const MessageContext& ctx) {
  text.Append(prefix);
  text.Append(near);
  text.AppendDecimal(ctx.line_number);
  text.Append(" of ", 4);
  text.AppendString(ctx.file->c_str());
  text.Append("\n", 1);
}

// "PATH:LINE" of the file being read, the file as it was opened, for a
// diagnostic line (only made when those are printed); empty outside files.
std::string Position(const Reporter& reporter) {
  const MessageContext& ctx = reporter.context;
  if (!reporter.diagnostics.gcc_lines || !ctx.file) return {};
  return (ctx.path.empty() ? *ctx.file : ctx.path) + ':' + std::to_string(ctx.line_number);
}

// The report as a diagnostic: at `position`, in the context's entry.
Diagnostic Placed(const Reporter& reporter, Severity severity, std::string_view position, std::string_view text) {
  const std::optional<std::string>& entry = reporter.context.entry;
  return {severity, position, entry ? std::string_view(*entry) : std::string_view(), text};
}

}  // namespace

// The whole report is built in the console's message and printed in one
// piece: two line feeds, the prefixed message, the context lines.
void DDF_ReportError(Reporter& reporter, const char* format, ...) {
  MessageText& text = reporter.message;
  text.Clear();
  text.Append("\n\n", 2);
  text.Append(kErrorPrefix);
  const std::size_t message_start = text.size();
  va_list args;
  va_start(args, format);
  text.AppendVPrintf(format, args);
  va_end(args);
  // A message with a zero byte ends there, and so does the whole report.
  if (text.CutAtZero(message_start)) {
    const std::string position = Position(reporter);
    LogFatalMessage(reporter, Placed(reporter, Severity::kError, position, text.view().substr(message_start)));
  }
  const std::size_t message_end = text.size();
  DDF_KeepLineContext(reporter);
  const MessageContext& ctx = reporter.context;
  if (ctx.file) AppendNearLine(text, {}, "Error occurred near line ", ctx);
  if (ctx.entry) AppendContextLine(text, {}, "Error occurred in entry: ", *ctx.entry);
  if (ctx.line) AppendContextLine(text, {}, "Line contents: ", *ctx.line);
  const std::string position = Position(reporter);
  LogFatalMessage(reporter, Placed(reporter, Severity::kError, position,
                                   text.view().substr(message_start, message_end - message_start)));
}

// Every line of a warning starts with the warning prefix; the message comes
// last, after the context lines, and the whole is printed in one piece.
void DDF_ReportWarning(Reporter& reporter, const char* format, ...) {
  DDF_KeepLineContext(reporter);
  const MessageContext& ctx = reporter.context;
  MessageText& text = reporter.message;
  text.Clear();
  text.Append(kWarningPrefix);
  text.Append("\n", 1);
  if (ctx.file) AppendNearLine(text, kWarningPrefix, "Found problem near line ", ctx);
  if (ctx.entry) AppendContextLine(text, kWarningPrefix, "occurred in entry: ", *ctx.entry);
  if (ctx.line) AppendContextLine(text, kWarningPrefix, "with line contents: ", *ctx.line);
  text.Append(kWarningPrefix);
  const std::size_t message_start = text.size();
  va_list args;
  va_start(args, format);
  text.AppendVPrintf(format, args);
  va_end(args);
  text.CutAtZero(message_start);  // printed as a text, up to a zero byte
  LogMessage(reporter);
  const std::string position = Position(reporter);
  LogDiagnostic(reporter, Placed(reporter, Severity::kWarning, position, text.view().substr(message_start)));
}

void DDF_SetFileContext(Reporter& reporter, const char* name) {
  if (name) {
    reporter.context.file = name;
  } else {
    reporter.context.file.reset();
    reporter.context.path.clear();
  }
}

void DDF_SetEntryContext(Reporter& reporter, const char* format, ...) {
  va_list args;
  va_start(args, format);
  reporter.context.entry = VStringPrintf(format, args);
  va_end(args);
}

void DDF_ClearEntryContext(Reporter& reporter) { reporter.context.entry.reset(); }

void DDF_SetLineContext(Reporter& reporter, const char* text, std::size_t length) {
  reporter.context.pending_line = nullptr;
  if (!text) {
    reporter.context.line.reset();
    return;
  }
  if (length > kLineContextLimit) length = kLineContextLimit;
  if (reporter.context.line)
    reporter.context.line->assign(text, length);
  else
    reporter.context.line.emplace(text, length);
}

void DDF_SetLineContextLater(Reporter& reporter, const char* text) { reporter.context.pending_line = text; }

void DDF_KeepLineContext(Reporter& reporter) {
  const char* text = reporter.context.pending_line;
  if (!text) return;
  std::size_t length = 0;
  while (length < kLineContextLimit && text[length] && !IsLineBreak(text[length])) ++length;
  DDF_SetLineContext(reporter, text, length);
}

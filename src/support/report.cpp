#include "support/report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>


void DDF_ReportError(Reporter& reporter, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VStringPrintf(format, args);
  va_end(args);
  DDF_KeepLineContext(reporter);
  const MessageContext& ctx = reporter.context;
  if (ctx.file)
    text += StringPrintf("Error occurred near line %d of %s\n", ctx.line_number, ctx.file->c_str());
  if (ctx.entry) text += StringPrintf("Error occurred in entry: %s\n", ctx.entry->c_str());
  if (ctx.line) text += StringPrintf("Line contents: %s\n", ctx.line->c_str());
  LogPrintf(reporter, "\n\n");
  LogFatal(reporter, "%s", text.c_str());
}

void DDF_ReportWarning(Reporter& reporter, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VStringPrintf(format, args);
  va_end(args);
  DDF_KeepLineContext(reporter);
  const MessageContext& ctx = reporter.context;
  LogWarning(reporter, "\n");
  if (ctx.file) LogWarning(reporter, "Found problem near line %d of %s\n", ctx.line_number, ctx.file->c_str());
  if (ctx.entry) LogWarning(reporter, "occurred in entry: %s\n", ctx.entry->c_str());
  if (ctx.line) LogWarning(reporter, "with line contents: %s\n", ctx.line->c_str());
  LogWarning(reporter, "%s", text.c_str());
}

void DDF_SetFileContext(Reporter& reporter, const char* name) {
  if (name)
    reporter.context.file = name;
  else
    reporter.context.file.reset();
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
  while (length < kLineContextLimit && text[length] && text[length] != '\r' && text[length] != '\n') ++length;
  DDF_SetLineContext(reporter, text, length);
}

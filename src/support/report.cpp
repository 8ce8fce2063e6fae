#include "support/report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "support/kiln.h"

void DDF_ReportError(Kiln& run, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VStringPrintf(format, args);
  va_end(args);
  DDF_KeepLineContext(run);
  const MessageContext& ctx = run.context;
  if (ctx.file)
    text += StringPrintf("Error occurred near line %d of %s\n", ctx.line_number, ctx.file->c_str());
  if (ctx.entry) text += StringPrintf("Error occurred in entry: %s\n", ctx.entry->c_str());
  if (ctx.line) text += StringPrintf("Line contents: %s\n", ctx.line->c_str());
  LogPrintf(run, "\n\n");
  LogFatal(run, "%s", text.c_str());
}

void DDF_ReportWarning(Kiln& run, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VStringPrintf(format, args);
  va_end(args);
  DDF_KeepLineContext(run);
  const MessageContext& ctx = run.context;
  LogWarning(run, "\n");
  if (ctx.file) LogWarning(run, "Found problem near line %d of %s\n", ctx.line_number, ctx.file->c_str());
  if (ctx.entry) LogWarning(run, "occurred in entry: %s\n", ctx.entry->c_str());
  if (ctx.line) LogWarning(run, "with line contents: %s\n", ctx.line->c_str());
  LogWarning(run, "%s", text.c_str());
}

void DDF_SetFileContext(Kiln& run, const char* name) {
  if (name)
    run.context.file = name;
  else
    run.context.file.reset();
}

void DDF_SetEntryContext(Kiln& run, const char* format, ...) {
  va_list args;
  va_start(args, format);
  run.context.entry = VStringPrintf(format, args);
  va_end(args);
}

void DDF_ClearEntryContext(Kiln& run) { run.context.entry.reset(); }

void DDF_SetLineContext(Kiln& run, const char* text, std::size_t length) {
  run.context.pending_line = nullptr;
  if (!text) {
    run.context.line.reset();
    return;
  }
  if (length > kLineContextLimit) length = kLineContextLimit;
  if (run.context.line)
    run.context.line->assign(text, length);
  else
    run.context.line.emplace(text, length);
}

void DDF_SetLineContextLater(Kiln& run, const char* text) { run.context.pending_line = text; }

void DDF_KeepLineContext(Kiln& run) {
  const char* text = run.context.pending_line;
  if (!text) return;
  std::size_t length = 0;
  while (length < kLineContextLimit && text[length] && text[length] != '\r' && text[length] != '\n') ++length;
  DDF_SetLineContext(run, text, length);
}

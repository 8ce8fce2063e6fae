#include "support/report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "support/kiln.h"

namespace {

std::string VFormat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string text(static_cast<std::size_t>(n), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

void DDF_ReportError(Kiln& run, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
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
  std::string text = VFormat(format, args);
  va_end(args);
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
  run.context.entry = VFormat(format, args);
  va_end(args);
}

void DDF_ClearEntryContext(Kiln& run) { run.context.entry.reset(); }

void DDF_SetLineContext(Kiln& run, const char* text, std::size_t length) {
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

/*
 * Carries messages to standard output and standard error, or into strings with the capturing sink,
 * and counts warnings and errors on the way. The printf-style functions format through
 * MessageText, which expands simple formats itself and leaves the rest to vsnprintf. LogPrintf,
 * LogFatal, LogWarning and LogErrorStream share the console's message buffer and clear it first,
 * so a view into it lasts only until the next such call. LogDiagnostic and LogNotice build their
 * lines separately and leave that buffer alone.
 */
#include "support/console.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/platform.h"

StdioSink::StdioSink(int out_fd, int err_fd)
    : out_fd_(out_fd),
      err_fd_(err_fd),
      line_buffered_(platform::IsTerminal(out_fd)),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

StdioSink::~StdioSink() { Flush(); }

// The first failure is remembered and later output is dropped, so a broken output isn't written to
// again.
void StdioSink::WriteOut(const char* text, std::size_t length) {
  if (!failed_ && !platform::WriteAll(out_fd_, text, length)) failed_ = true;
}

void StdioSink::Write(Stream stream, const char* text, std::size_t length) {
  if (stream == Stream::kErr) {
    // What was printed to standard output so far comes first when both
    // streams go to one place.
    Flush();
    // Failures here are not looked at (see the class).
    (void)platform::WriteAll(err_fd_, text, length);
    return;
  }
  // Text that exactly fills the remaining room still fits. Otherwise the buffer is emptied first,
  // which keeps the output in order, and text as large as the whole buffer is then written
  // directly.
  if (length > kBufferSize - used_) {
    Flush();
    if (length >= kBufferSize) {
      WriteOut(text, length);
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, text, length);
  used_ += length;
  // On a terminal a line break sends everything held so far; text without one waits for a later
  // flush.
  if (line_buffered_ && std::memchr(text, '\n', length)) Flush();
}

void StdioSink::Flush() {
  WriteOut(buffer_.get(), used_);
  used_ = 0;
}

void CaptureSink::Write(Stream stream, const char* text, std::size_t length) {
  (stream == Stream::kOut ? out : err).append(text, length);
}

// Doubling keeps repeated appends cheap, and the second value covers a long text or an empty
// buffer: 256 bytes with 250 used and 10 more wanted grow to 512.
void MessageText::Grow(std::size_t length) { text_.resize(std::max(2 * text_.size(), used_ + length)); }

// Shortens the text to end before the first zero byte at or after `from`, and tells whether there
// was one.
bool MessageText::CutAtZero(std::size_t from) {
  if (from >= used_) return false;
  const void* zero = std::memchr(text_.data() + from, '\0', used_ - from);
  if (!zero) return false;
  used_ = static_cast<std::size_t>(static_cast<const char*>(zero) - text_.data());
  return true;
}

// CPU of the warn profile against "%d" through vsnprintf: 0.95, kiln_bench at 32000 units.
void MessageText::AppendDecimal(int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion can't run out of
  // room.
  char digits[16];
  std::to_chars_result made = std::to_chars(digits, digits + sizeof digits, value);
  Append(digits, static_cast<std::size_t>(made.ptr - digits));
}

namespace {

// Whether every conversion of `format` is %s, %d, %c or %%, without flags,
// width or precision.
bool IsPlainFormat(const char* format) {
  // Stepping by two passes over both characters of a conversion, so the second % of %% isn't taken
  // for a new one. A lone % at the end fails the test on the terminator, before the step could
  // pass it.
  for (const char* p = format; (p = std::strchr(p, '%')); p += 2)
    if (p[1] != 's' && p[1] != 'd' && p[1] != 'c' && p[1] != '%') return false;
  return true;
}

}  // namespace

// Instructions of the warn profile against vsnprintf for every format: 0.96 (callgrind; CPU 0.98 to 1.00).
void MessageText::AppendVPrintf(const char* format, va_list args) {
  // The whole format is checked before an argument is read, because the library needs the list
  // from its beginning.
  if (!IsPlainFormat(format)) {
    AppendVPrintfByLibrary(format, args);
    return;
  }
  const char* p = format;
  for (const char* percent; (percent = std::strchr(p, '%')); p = percent + 2) {
    Append(p, static_cast<std::size_t>(percent - p));
    switch (percent[1]) {
      case 's': {
        const char* text = va_arg(args, const char*);
        AppendString(text ? text : "(null)");
        break;
      }
      case 'd':
        AppendDecimal(va_arg(args, int));
        break;
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        Append(&c, 1);
        break;
      }
      default:
        Append("%", 1);
        break;
    }
  }
  AppendString(p);
}

void MessageText::AppendVPrintfByLibrary(const char* format, va_list args) {
  constexpr std::size_t kLeastRoom = 256;
  std::size_t room = std::max(text_.size() - used_, kLeastRoom);
  // The list may be read twice, and the first vsnprintf uses up the one it gets, so that call
  // works on a copy.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(Room(room), room, format, copy);
  va_end(copy);
  if (n < 0) return;
  const std::size_t length = static_cast<std::size_t>(n);
  // The terminating zero needs a byte too: 255 characters fit in a room of 256, but 256 don't and
  // are formatted again. used_ then grows by the length without the zero.
  if (length >= room) std::vsnprintf(Room(length + 1), length + 1, format, args);
  used_ += length;
}

void MessageText::AppendPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendVPrintf(format, args);
  va_end(args);
}

std::string VStringPrintf(const char* format, va_list args) {
  MessageText text;
  text.AppendVPrintf(format, args);
  return std::string(text.view());
}

std::string StringPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VStringPrintf(format, args);
  va_end(args);
  return text;
}

void LogMessage(Console& console) { console.sink->Write(Stream::kOut, console.message.data(), console.message.size()); }

void LogPrintf(Console& console, const char* format, ...) {
  console.message.Clear();
  va_list args;
  va_start(args, format);
  console.message.AppendVPrintf(format, args);
  va_end(args);
  LogMessage(console);
}

void LogText(Console& console, const char* text) {
  console.sink->Write(Stream::kOut, text, std::char_traits<char>::length(text));
}

// Expects the full message in console.message already. The diagnostic's text may be a view into
// that buffer, so nothing may change it before LogDiagnostic returns. The flush comes before the
// throw so that the output is out whatever the handler does.
void LogFatalMessage(Console& console, const Diagnostic& diagnostic) {
  LogMessage(console);
  LogDiagnostic(console, diagnostic);
  console.sink->Flush();
  throw FatalError();
}

void LogFatal(Console& console, const char* format, ...) {
  console.message.Clear();
  console.message.Append(kErrorPrefix);
  va_list args;
  va_start(args, format);
  console.message.AppendVPrintf(format, args);
  va_end(args);
  LogFatalMessage(console, {Severity::kError, {}, {}, console.message.view().substr(kErrorPrefix.size())});
}

void LogWarning(Console& console, const char* format, ...) {
  console.message.Clear();
  console.message.Append(kWarningPrefix);
  va_list args;
  va_start(args, format);
  console.message.AppendVPrintf(format, args);
  va_end(args);
  LogMessage(console);
  LogDiagnostic(console, {Severity::kWarning, {}, {}, console.message.view().substr(kWarningPrefix.size())});
}

// Counting comes before the gcc_lines test, so the totals are right even when no diagnostic line
// is printed.
void LogDiagnostic(Console& console, const Diagnostic& diagnostic) {
  const bool error = diagnostic.severity == Severity::kError;
  ++(error ? console.diagnostics.errors : console.diagnostics.warnings);
  if (!console.diagnostics.gcc_lines) return;
  std::string line(diagnostic.position.empty() ? std::string_view("kiln") : diagnostic.position);
  line += error ? ": error: " : ": warning: ";
  // The entry stands in for a missing position: entry [IMP] gives "kiln: warning: [IMP]: " and
  // then the text, while a known position leaves the entry out.
  if (diagnostic.position.empty() && !diagnostic.entry.empty()) line.append(diagnostic.entry).append(": ");
  // The message on one line: its line feeds (and other control characters)
  // become spaces, and what ends it goes.
  const std::size_t text_start = line.size();
  // The cast keeps bytes from 128 up from comparing as negative and being turned into spaces.
  for (char c : diagnostic.text) line += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
  while (line.size() > text_start && line.back() == ' ') line.pop_back();
  line += '\n';
  console.sink->Write(Stream::kErr, line.data(), line.size());
}

// Unlike LogWarning, this prints its line whether or not gcc_lines is set, and on the error stream
// alone.
void LogNotice(Console& console, const char* format, ...) {
  ++console.diagnostics.warnings;
  va_list args;
  va_start(args, format);
  std::string line = "kiln: warning: " + VStringPrintf(format, args) + "\n";
  va_end(args);
  console.sink->Write(Stream::kErr, line.data(), line.size());
}

// Anything but 1 takes the plural, 0 included: "0 warnings", "1 warning". Just an s is added, so
// the noun must form its plural that way.
std::string NounCount(int count, std::string_view singular) {
  std::string text = std::to_string(count);
  text.append(" ").append(singular);
  if (count != 1) text += 's';
  return text;
}

void LogDiagnosticSummary(Console& console) {
  if (!console.diagnostics.gcc_lines) return;
  const std::string line = "kiln: " + NounCount(console.diagnostics.warnings, "warning") + ", " +
                           NounCount(console.diagnostics.errors, "error") + "\n";
  console.sink->Write(Stream::kErr, line.data(), line.size());
}

void LogErrorStream(Console& console, const char* format, ...) {
  console.message.Clear();
  va_list args;
  va_start(args, format);
  console.message.AppendVPrintf(format, args);
  va_end(args);
  console.sink->Write(Stream::kErr, console.message.data(), console.message.size());
}

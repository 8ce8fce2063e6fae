// Console output of a run and the fatal-error exception.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "support/platform.h"

enum class Stream { kOut, kErr };

// Where everything a run prints goes. The program uses StdioSink; tests use
// CaptureSink to look at what one conversion printed.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  virtual void Write(Stream stream, const char* text, std::size_t length) = 0;
  virtual void Flush() {}
  // Whether some text could not be written to standard output.
  virtual bool Failed() const { return false; }
};

// Writes to the process's standard output and standard error (or to the
// descriptors given). Standard output is gathered in a buffer and written
// in large pieces, byte for byte (line feeds stay line feeds on every
// system); when it is a terminal, at the end of every text that holds a
// line feed. Standard error is written at once, after
// everything of standard output before it, so that the order is kept when
// both streams go to one place.
//
// A failed write to standard output (a reader that went away, a full disk, a
// file size limit) is remembered, and later text for it is dropped; the run
// then ends without replacing a file. Failures on standard error are not
// looked at: it is where the note about a failed standard output goes.
class StdioSink : public ConsoleSink {
 public:
  explicit StdioSink(int out_fd = 1, int err_fd = 2);
  ~StdioSink() override;
  StdioSink(const StdioSink&) = delete;
  StdioSink& operator=(const StdioSink&) = delete;

  void Write(Stream stream, const char* text, std::size_t length) override;
  void Flush() override;
  bool Failed() const override { return failed_; }

  static constexpr std::size_t kBufferSize = 1 << 16;

 private:
  // Writes all of `text` to standard output; a failure is remembered.
  void WriteOut(const char* text, std::size_t length);

  int out_fd_;
  int err_fd_;
  bool line_buffered_;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

class CaptureSink : public ConsoleSink {
 public:
  void Write(Stream stream, const char* text, std::size_t length) override;
  std::string out;
  std::string err;
};

// Thrown once a fatal message has been printed; main turns it into exit code 1.
class FatalError : public std::exception {
 public:
  const char* what() const noexcept override { return "kiln: fatal error"; }
};

#define KILN_PRINTF(a, b) __attribute__((format(KILN_PRINTF_ARCHETYPE, a, b)))

// What LogWarning and LogFatal put in front of their text.
constexpr std::string_view kWarningPrefix = "WARNING: ";
constexpr std::string_view kErrorPrefix = "ERROR: ";

// The text of one message, built in place from its pieces and handed to the
// sink whole. Its memory is kept from one message to the next.
class MessageText {
 public:
  void Clear() { used_ = 0; }
  void Append(const char* text, std::size_t length) {
    if (length > text_.size() - used_) Grow(length);
    if (length > 0) std::memcpy(text_.data() + used_, text, length);
    used_ += length;
  }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  // Up to the first zero byte, as "%s" prints it.
  void AppendString(const char* text) { Append(std::string_view(text)); }
  // As "%d" prints it.
  void AppendDecimal(int value);
  // printf's formatting, of any length. A format whose conversions are all
  // %s, %d, %c and %% (every warning but a few) is formatted here, without
  // vsnprintf's setup; any other goes to AppendVPrintfByLibrary.
  void AppendPrintf(const char* format, ...) KILN_PRINTF(2, 3);
  void AppendVPrintf(const char* format, va_list args) KILN_PRINTF(2, 0);
  // The same by vsnprintf for every format: the reference of AppendVPrintf.
  void AppendVPrintfByLibrary(const char* format, va_list args) KILN_PRINTF(2, 0);

  // Drops everything from the first zero byte at or after `from`, as a text
  // printed with "%s" ends there; true when there was one.
  bool CutAtZero(std::size_t from);

  const char* data() const { return text_.data(); }
  std::size_t size() const { return used_; }
  std::string_view view() const { return std::string_view(text_.data(), used_); }

 private:
  // Makes room for `length` more bytes after the used ones.
  char* Room(std::size_t length) {
    if (length > text_.size() - used_) Grow(length);
    return text_.data() + used_;
  }
  void Grow(std::size_t length);

  std::string text_;  // the used bytes, then room; its size is the capacity
  std::size_t used_ = 0;
};

// The warnings and errors a run has reported, and whether each is also
// printed on standard error as a line that editors and error parsers read
// (-diagnostics gcc).
struct Diagnostics {
  bool gcc_lines = false;
  int warnings = 0;
  int errors = 0;
};

// The console of a run: the sink everything it prints goes to, the message
// that is being built for it, and the count of its warnings and errors.
struct Console {
  explicit Console(ConsoleSink& console_sink) : sink(&console_sink) {}
  ConsoleSink* sink;
  MessageText message;
  Diagnostics diagnostics;
};

enum class Severity { kWarning, kError };

// One warning or error as a line of its own: where it was found ("PATH:LINE",
// or empty), the entry it concerns (named only where there is no position)
// and the message's text.
struct Diagnostic {
  Severity severity;
  std::string_view position;
  std::string_view entry;
  std::string_view text;
};

// Counts `diagnostic`; with gcc lines on, also prints it on standard error as
// "POSITION: warning: TEXT", or without a position "kiln: warning: ENTRY: TEXT"
// ("error" for errors), TEXT on one line.
void LogDiagnostic(Console& console, const Diagnostic& diagnostic);
// A notice of the driver: "kiln: warning: " and the text, then a line feed, on
// standard error, counted as a warning (and printed once, also with gcc lines).
void LogNotice(Console& console, const char* format, ...) KILN_PRINTF(2, 3);
// With gcc lines on, the last line of a run: "kiln: N warnings, M errors".
void LogDiagnosticSummary(Console& console);
// "1 warning", "2 warnings" and the like.
std::string NounCount(int count, std::string_view singular);

// Hands the console's message to its sink, on standard output.
void LogMessage(Console& console);

void LogPrintf(Console& console, const char* format, ...) KILN_PRINTF(2, 3);
// Prints a text as it is, without formatting (the reader's progress dots).
void LogText(Console& console, const char* text);
[[noreturn]] void LogFatal(Console& console, const char* format, ...) KILN_PRINTF(2, 3);
// Prints the console's message and ends the run as LogFatal does; the
// message is the error `diagnostic`, whose text is a part of it.
[[noreturn]] void LogFatalMessage(Console& console, const Diagnostic& diagnostic);
void LogWarning(Console& console, const char* format, ...) KILN_PRINTF(2, 3);
// Prints on the standard error stream, as it is: the writer's one message
// and the driver's closing lines (not counted as warnings or errors).
void LogErrorStream(Console& console, const char* format, ...) KILN_PRINTF(2, 3);

// printf-style formatting into a std::string, of any length.
std::string StringPrintf(const char* format, ...) KILN_PRINTF(1, 2);
std::string VStringPrintf(const char* format, va_list args) KILN_PRINTF(1, 0);

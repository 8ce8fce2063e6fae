// Console output of a run and the fatal-error exception.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <exception>
#include <string>


enum class Stream { Out, Err };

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

// Writes to the process's standard output and standard error. A failed
// write to standard output (a reader that went away, a full disk, a file
// size limit) is remembered; the run then ends without replacing a file.
// Failures on standard error are not looked at: it is where the note about
// a failed standard output goes.
class StdioSink : public ConsoleSink {
 public:
  void Write(Stream stream, const char* text, std::size_t length) override;
  void Flush() override;
  bool Failed() const override { return failed_; }

 private:
  bool failed_ = false;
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

// The console of a run: the sink everything it prints goes to.
struct Console {
  explicit Console(ConsoleSink& console_sink) : sink(&console_sink) {}
  ConsoleSink* sink;
};

#define KILN_PRINTF(a, b) __attribute__((format(printf, a, b)))

void LogPrintf(Console& console, const char* format, ...) KILN_PRINTF(2, 3);
// Prints a text as it is, without formatting (the reader's progress dots).
void LogText(Console& console, const char* text);
[[noreturn]] void LogFatal(Console& console, const char* format, ...) KILN_PRINTF(2, 3);
void LogWarning(Console& console, const char* format, ...) KILN_PRINTF(2, 3);
// The one message that goes to the standard error stream.
void LogErrorStream(Console& console, const char* format, ...) KILN_PRINTF(2, 3);

// printf-style formatting into a std::string, of any length.
std::string StringPrintf(const char* format, ...) KILN_PRINTF(1, 2);
std::string VStringPrintf(const char* format, va_list args) KILN_PRINTF(1, 0);

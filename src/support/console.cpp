#include "support/console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>


void StdioSink::Write(Stream stream, const char* text, std::size_t length) {
  // What was printed to standard output so far comes first when both
  // streams go to one place.
  if (stream == Stream::Err && std::fflush(stdout) != 0) failed_ = true;
  std::FILE* to = stream == Stream::Out ? stdout : stderr;
  if (std::fwrite(text, 1, length, to) != length && to == stdout) failed_ = true;
}

void StdioSink::Flush() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed_ = true;
  std::fflush(stderr);
}

void CaptureSink::Write(Stream stream, const char* text, std::size_t length) {
  (stream == Stream::Out ? out : err).append(text, length);
}

std::string VStringPrintf(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
  std::string big(static_cast<std::size_t>(n), '\0');
  std::vsnprintf(big.data(), big.size() + 1, format, args);
  return big;
}

namespace {

void Emit(Console& console, Stream stream, const char* prefix, const char* format, va_list args) {
  std::string text = VStringPrintf(format, args);
  if (prefix) console.sink->Write(stream, prefix, std::char_traits<char>::length(prefix));
  console.sink->Write(stream, text.data(), text.size());
}

}  // namespace

std::string StringPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VStringPrintf(format, args);
  va_end(args);
  return text;
}

void LogPrintf(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(console, Stream::Out, nullptr, format, args);
  va_end(args);
}

void LogText(Console& console, const char* text) { console.sink->Write(Stream::Out, text, std::char_traits<char>::length(text)); }

void LogFatal(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(console, Stream::Out, "ERROR: ", format, args);
  va_end(args);
  console.sink->Flush();
  throw FatalError();
}

void LogWarning(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(console, Stream::Out, "WARNING: ", format, args);
  va_end(args);
}

void LogErrorStream(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Emit(console, Stream::Err, nullptr, format, args);
  va_end(args);
}

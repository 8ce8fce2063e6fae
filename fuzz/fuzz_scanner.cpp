// Fuzz target: the definition-file scanner alone, on one file's text, read
// with the fast path and character by character. Both readings must give the
// same callbacks, the same console text and the same end (fatal or not).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ddf/reader/scanner.h"
#include "driver/kiln.h"
#include "support/console.h"

namespace {

// The trace of the reading that is running (the callbacks are plain functions).
std::string* g_trace = nullptr;

void OnEntryStart(TypesRun&, const char* name) {
  if (std::strlen(name) >= TokenBuffer::kSize) std::abort();
  g_trace->append("start ").append(name).push_back('\n');
}
void OnField(TypesRun&, const char* command, const char* value, int index, bool last) {
  if (!command || !value || index < 0) std::abort();
  g_trace->append("field ").append(command).append(" = ").append(value);
  g_trace->append(" ").append(std::to_string(index)).append(last ? " last\n" : " more\n");
}
void OnEntryEnd(TypesRun&) { g_trace->append("end\n"); }
void OnClearAll(TypesRun&) { g_trace->append("clear\n"); }

// Everything one reading produced.
std::string Read(void (*read)(ReaderRun&, const ReadInfo&, char*, std::size_t), const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  std::string trace;
  g_trace = &trace;
  CaptureSink sink;
  Kiln run(sink);
  ReadInfo info{"FUZZ", "fuzz.ddf", "THINGS", 3, OnEntryStart, OnField, OnEntryEnd, OnClearAll};
  bool fatal = false;
  try {
    read(run, info, text.data(), size);
  } catch (const FatalError&) {
    fatal = true;
  }
  g_trace = nullptr;
  return trace + "--\n" + sink.out + (fatal ? "--fatal" : "--complete") + (run.escape_pending ? " escape" : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fast = Read(DDF_ReadText, data, size);
  const std::string reference = Read(DDF_ReadTextCharByChar, data, size);
  if (fast != reference) {
    std::fprintf(stderr, "fast path:\n%s\n\ncharacter by character:\n%s\n", fast.c_str(), reference.c_str());
    std::abort();
  }
  return 0;
}

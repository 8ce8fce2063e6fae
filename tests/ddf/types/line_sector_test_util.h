// Test helpers shared by the lines and sectors tests: reading a numbered
// definition file and picking the warning messages out of a run's output.
#pragma once

#include <string>
#include <vector>

namespace kiln_test {

// The message texts of the warnings in `out`, in order, without the context
// lines. The line feed that ends the reader's progress line is removed from
// the end of the output first, so a message printed without a line feed of
// its own comes back without one.
inline std::vector<std::string> WarningMessages(std::string out) {
  if (!out.empty() && out.back() == '\n') out.pop_back();
  static const std::string kMark = "WARNING: ";
  static const char* const kContext[] = {"Found problem near line ", "occurred in entry: ", "with line contents: "};
  std::vector<std::string> messages;
  std::size_t at = out.find(kMark);
  while (at != std::string::npos) {
    std::size_t start = at + kMark.size();
    std::size_t next = out.find(kMark, start);
    std::string piece = out.substr(start, next == std::string::npos ? std::string::npos : next - start);
    bool context = piece == "\n";
    for (const char* c : kContext) context = context || piece.rfind(c, 0) == 0;
    if (!context) messages.push_back(piece);
    at = next;
  }
  return messages;
}

}  // namespace kiln_test

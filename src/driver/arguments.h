// The argument list: program name, the words of kiln.cmd, the command-line
// arguments, and the words of response files named with '@', in place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct Kiln;

void BuildArgumentList(Kiln& run, int argc, const char* const argv[]);
// Inserts `text` at `position`, or the words of a response file for "@file".
// Returns how many places the text took.
int AddArgument(Kiln& run, const std::string& text, int position);
// Reads the words of `path` into the list at `position`; returns their count.
int ReadResponseFile(Kiln& run, const std::string& path, int position);

// Index of the first argument after the program name equal to `option`
// (letter case ignored), or 0.
int FindArgument(const Kiln& run, const char* option);
// The argument after `option`, or nullptr when absent or last.
const char* ArgumentValue(const Kiln& run, const char* option);
// The argument after every occurrence of `option`, in order (an occurrence
// as the last argument has none).
std::vector<std::string> ArgumentValues(const Kiln& run, const char* option);
// Where argument `index` came from, as a notice says it: "on the command
// line", "in kiln.cmd", "in response file 'opts.txt'".
const std::string& ArgumentOrigin(const Kiln& run, std::size_t index);
std::string NormalizeDirectory(const std::string& text);
bool FileExists(const char* path);

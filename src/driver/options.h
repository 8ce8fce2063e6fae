// The options kiln knows, one row each: the usage text, the run's settings
// and the notices about arguments that do nothing are all taken from it.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct OptionRow {
  std::string_view name;   // "-game"; letter case is ignored
  std::string_view value;  // what the value is, as the usage names it ("DIR"); empty: the option takes none
  bool may_repeat;         // every occurrence counts: no "given again" notice
  std::string_view help;   // the usage's text; each line feed starts a line below it
};

// The one value -diagnostics knows (letter case ignored).
inline constexpr char kGccDiagnostics[] = "gcc";

// Every option, in the order of the usage.
std::span<const OptionRow> KilnOptions();
// The row of the option `argument` names (letter case ignored), or nullptr.
const OptionRow* FindOption(std::string_view argument);

// The usage's first lines: every option in brackets, in lines of at most 80
// columns, then the arguments that work alone.
std::string OptionSynopsis();
// The usage's list of the options, one per row, and @FILE.
std::string OptionHelp();

// The arguments that work only as the only one (KilnMain): "-h", "--help",
// "--version".
std::span<const std::string_view> AloneArguments();

// The argument that `argument`, an unknown one, most likely meant, or empty:
// "-ddf" for -dff or --ddf, "-ddf mymod" for -ddf=mymod, "--help" for -help
// or -?, "--version" for -v, -V or -version. A near miss is at most two
// edits away from an option's name, letter case and leading dashes ignored.
std::string Suggestion(std::string_view argument);

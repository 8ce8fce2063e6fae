/*
 * Keeps the option table and derives from it the lookup, the two parts of the usage and the
 * suggestions for unknown words. A new row therefore shows up in all of these, while its effect
 * has to be coded where the run's settings are read. FindOption hands out pointers into the table,
 * which callers may turn into row indexes. Suggestion tries an option joined to its value first,
 * then the short forms of help and version, and last the nearest name by edit distance.
 */
#include "driver/options.h"

#include <algorithm>
#include <string>
#include <vector>

#include "support/ascii.h"

namespace {

// Names have to be in lower case with a leading dash: Suggestion compares them with a lower-cased
// word. Of names equally near, the earlier row wins.
constexpr OptionRow kOptions[] = {
    {"-game", "DIR", false, "game directory (default .)"},
    {"-progs", "DIR", false, "where the .tgs files are written (default GAME/progs)"},
    {"-scripts", "DIR", false, "where sndinfo.txt is written (default GAME/scripts)"},
    {"-baseddf", "PATH", false, "base definition files (default GAME/baseddf)"},
    {"-ddf", "PATH", false, "modification definition files (default GAME/ddf)"},
    {"-mod", "PATH", true, "a further layer, read after -ddf over all before it; may be\ngiven any number of times"},
    {"-lang", "LANGUAGE", false, "language of language.ldf to use (default ENGLISH)"},
    {"-check", "", false,
     "read and check everything and whether the output files\n"
     "could be made, but write nothing"},
    {"-strict", "", false, "after any warning write nothing and exit with 2"},
    {"-diagnostics", "gcc", false,
     "also print each warning and error on standard error as\n"
     "PATH:LINE: warning: MESSAGE, and their count at the end"},
};

// Not rows of kOptions, so FindOption does not know them, and next to other arguments they end up
// among the unknown ones.
constexpr std::string_view kAlone[] = {"-h", "--help", "--version"};

// Keeps the length, so a position found in the folded text also fits the original.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = LowerCase(c);
  return folded;
}

// Returns a view into the caller's text, empty when there are only dashes.
std::string_view WithoutDashes(std::string_view text) {
  while (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return text;
}

// The edits (insertions, deletions, replacements) that make `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: after round i, row[j] is the distance from the first
  // i letters of `a` to the first j of `b`. "dff" to "ddf" gives 1, one replacement.
  std::vector<std::size_t> row(b.size() + 1);
  // From an empty `a`, j letters take j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, as the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "  LABEL  HELP" with the help's lines in a column of their own.
void AppendOptionHelp(std::string& text, std::string_view label, std::string_view help) {
  constexpr std::size_t kColumn = 20;
  std::string line = "  " + std::string(label);
  // Pads to the help column; a label too long for it still gets one space before the help.
  line.resize(std::max(kColumn, line.size() + 1), ' ');
  for (std::size_t start = 0;;) {
    const std::size_t end = help.find('\n', start);
    text += line;
    // On the last line `end` is npos, and substr cuts the huge length off at the end of the text.
    text += help.substr(start, end - start);
    text += '\n';
    if (end == std::string_view::npos) break;
    start = end + 1;
    line.assign(kColumn, ' ');
  }
}

// "-game DIR", or the name alone for a flag.
std::string OptionLabel(const OptionRow& row) {
  std::string label(row.name);
  if (!row.value.empty()) label.append(" ").append(row.value);
  return label;
}

// Two edits still reach two swapped neighbours: "gmae" is 2 away from "game".
constexpr std::size_t kNearMiss = 2;

}  // namespace

std::span<const OptionRow> KilnOptions() { return kOptions; }

// Matches the whole word, dash included: neither "ddf" nor "-ddf=mymod" finds a row.
const OptionRow* FindOption(std::string_view argument) {
  for (const OptionRow& row : kOptions)
    if (EqualIgnoringCase(row.name, argument)) return &row;
  return nullptr;
}

std::span<const std::string_view> AloneArguments() { return kAlone; }

std::string OptionSynopsis() {
  constexpr std::size_t kWidth = 80;
  const std::string start = "Usage: kiln", indent(start.size(), ' ');
  std::string text, line = start;
  std::vector<std::string> items;
  for (const OptionRow& row : kOptions)
    items.push_back(std::string(1, '[').append(OptionLabel(row)).append(row.may_repeat ? "]..." : "]"));
  // Added by hand, since @FILE has no row in the table.
  items.emplace_back("[@FILE]...");
  for (const std::string& item : items) {
    // The 1 is the space before the item. Comparing with `start` keeps the first item on the
    // opening line, whatever its length.
    if (line.size() + 1 + item.size() > kWidth && line != start) {
      text.append(line).push_back('\n');
      line = indent;
    }
    line.append(" ").append(item);
  }
  return text + line + "\n       kiln -h | --help | --version\n";
}

std::string OptionHelp() {
  std::string text;
  for (const OptionRow& row : kOptions) AppendOptionHelp(text, OptionLabel(row), row.help);
  AppendOptionHelp(text, "@FILE", "insert the words of FILE here as arguments");
  return text;
}

std::string Suggestion(std::string_view argument) {
  const std::string word = Folded(WithoutDashes(argument));
  if (word.empty()) return {};
  // -ddf=mymod: the option and its value as one word.
  if (const std::size_t equals = word.find('='); equals != std::string::npos) {
    for (const OptionRow& row : kOptions) {
      // The part before '=' must be a complete name; otherwise the search for the nearest name
      // below takes over.
      if (word.compare(0, equals, WithoutDashes(row.name)) != 0) continue;
      // Cut from the original argument to keep the value's letter case: -DDF=MyMod suggests "-ddf
      // MyMod".
      std::string value(WithoutDashes(argument).substr(equals + 1));
      if (row.value.empty()) return std::string(row.name);
      // With nothing after the '=', the table's placeholder stands in: "-ddf=" suggests "-ddf
      // PATH".
      return std::string(row.name) + ' ' + (value.empty() ? std::string(row.value) : value);
    }
  }
  // The edit distance would miss these: "v" is 6 edits from "version". The word is folded already,
  // so -H and -V match too.
  if (word == "?" || word == "h") return "--help";
  if (word == "v") return "--version";
  // The nearest name, the first of several as near. A word without a dash is
  // most likely a value (a path such as mods or mymod), so only an option's
  // very name is suggested for it (ddf for -ddf).
  const std::size_t near_miss = argument.starts_with('-') ? kNearMiss : 0;
  std::string best;
  // One past the limit, so that a name exactly at the limit is still taken; with limit 0 only an
  // equal name is.
  std::size_t best_distance = near_miss + 1;
  auto consider = [&](std::string_view name) {
    const std::size_t distance = EditDistance(word, WithoutDashes(name));
    if (distance < best_distance) {
      best_distance = distance;
      best = name;
    }
  };
  for (const OptionRow& row : kOptions) consider(row.name);
  // Not -h: one letter is a near miss of nearly every short word.
  consider("--help");
  consider("--version");
  // Still empty when no name came within the limit.
  return best;
}

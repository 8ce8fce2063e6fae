/*
 * Turns arguments without effect and definition sources that give nothing into notices printed
 * through LogNotice. NoteArguments gathers its notes in several steps, then sorts them by argument
 * index before printing. NoteSourceOpened and NoteSourceRead stand on either side of a pass, and
 * at most one of them speaks about it, since the second wants a source that is present. They read
 * the run's arguments, ddf_dir and ddf_source, so these must be set first.
 */
#include "driver/notices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ddf/reader/read_file.h"
#include "driver/arguments.h"
#include "driver/kiln.h"
#include "driver/options.h"
#include "support/ascii.h"
#include "support/console.h"

namespace {

// One notice about the argument at `index`; they are printed in the order
// of the arguments.
struct Note {
  // Index into Kiln::arguments and the sort key; element 0, the program name, never gets a note.
  std::size_t index;
  std::string text;
};

bool IsAlone(std::string_view argument) {
  const auto alone = AloneArguments();
  return std::find(alone.begin(), alone.end(), argument) != alone.end();
}

// IsAlone compares letter case exactly, so --HELP is not caught by it but gets the suggestion
// '--help' instead.
std::string UnknownArgument(const Kiln& run, std::size_t i) {
  const std::string& argument = run.arguments[i];
  const std::string& origin = ArgumentOrigin(run, i);
  if (IsAlone(argument)) return "'" + argument + "' " + origin + " works only as the only argument and is ignored";
  std::string text = "unknown argument '" + argument + "' " + origin + " is ignored";
  const std::string meant = Suggestion(argument);
  if (!meant.empty()) text += "; did you mean '" + meant + "'?";
  return text;
}

// "-ddf 'mymod' on the command line": an occurrence of an option and its value.
std::string Occurrence(const Kiln& run, std::size_t i) {
  // Needs a word after `i`: callers come here only for an occurrence known to have a value.
  return run.arguments[i] + " '" + run.arguments[i + 1] + "' " + ArgumentOrigin(run, i);
}

// The source of the pass as notices name it.
std::string SourceName(const Kiln& run, const char* option, bool given) {
  if (given) return std::string(option) + " '" + run.ddf_dir + "'";
  return std::string("the default ") + (std::string_view(option) == "-baseddf" ? "base" : "modification") +
         " directory '" + run.ddf_dir + "'";
}

}  // namespace

void NoteArguments(Kiln& run) {
  const std::vector<std::string>& args = run.arguments;
  const std::size_t count = args.size();
  std::vector<Note> notes;
  // Whether an argument is an option's occurrence or the value of one.
  std::vector<bool> used(count, false);
  const auto options = KilnOptions();
  // 0 means not seen yet, which is free for this because index 0 is the program name.
  std::vector<std::size_t> first(options.size(), 0);  // of each option
  // The word after an option is not skipped: in "-ddf -check" the second word is marked as the
  // value and is then looked up as an option too.
  for (std::size_t i = 1; i < count; ++i) {
    const OptionRow* row = FindOption(args[i]);
    if (!row) continue;
    used[i] = true;
    const bool takes_value = !row->value.empty();
    const bool has_value = takes_value && i + 1 < count;
    if (has_value) used[i + 1] = true;
    if (takes_value && !has_value)
      notes.push_back({i, args[i] + " " + ArgumentOrigin(run, i) + " has no value (it is the last argument) and is ignored"});
    // The subtraction gives the row's index only because FindOption returns a pointer into the
    // same table that KilnOptions spans.
    std::size_t& earlier = first[static_cast<std::size_t>(row - options.data())];
    if (earlier == 0) {
      earlier = i;
      continue;
    }
    // A repeated value that is the same loses nothing.
    if (row->may_repeat || !has_value || args[i + 1] == args[earlier + 1]) continue;
    // Each repeat is compared with the first occurrence, not the one before it: "-ddf a -ddf b
    // -ddf a" gives one note, for b.
    notes.push_back({i, Occurrence(run, i) + " is ignored: " + Occurrence(run, earlier) + " comes first"});
  }
  // May be 0 when the option is absent; it serves as an index only once ArgumentValue has found a
  // value.
  const int diagnostics = FindArgument(run, "-diagnostics");
  if (const char* format = ArgumentValue(run, "-diagnostics"); format && !EqualIgnoringCase(format, kGccDiagnostics))
    notes.push_back({static_cast<std::size_t>(diagnostics), Occurrence(run, static_cast<std::size_t>(diagnostics)) +
                                                                " is ignored: the only format is " + kGccDiagnostics});
  for (std::size_t i = 1; i < count; ++i)
    if (!used[i]) notes.push_back({i, UnknownArgument(run, i)});
  // An unknown word at index 1 is noted after a repeated option at index 4; sorting puts it first
  // again.
  std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.index < b.index; });
  // The text goes through "%s" because it holds the user's words, which may contain percent signs.
  for (const Note& note : notes) LogNotice(run, "%s", note.text.c_str());
}

void NoteSourceOpened(Kiln& run, const char* option, bool given) {
  const DefinitionSource& source = *run.ddf_source;
  // Letter case counts here, so `option` has to be the driver's own spelling, not the word the
  // user typed.
  const bool base = std::string_view(option) == "-baseddf";
  switch (source.presence()) {
    case DefinitionSource::Presence::kPresent:
      return;
    case DefinitionSource::Presence::kMissing:
      if (given || base)
        LogNotice(run, "%s does not exist: no definitions are read from it", SourceName(run, option, given).c_str());
      return;
    case DefinitionSource::Presence::kUnreadable:
      // Unlike a missing source, an unreadable one is reported even when it is the default
      // modification directory.
      LogNotice(run, "%s cannot be read (%s): no definitions are read from it", SourceName(run, option, given).c_str(),
                source.problem().c_str());
      return;
  }
}

void NoteSourceRead(Kiln& run, const char* option, bool given, int files_before) {
  const DefinitionSource& source = *run.ddf_source;
  const bool base = std::string_view(option) == "-baseddf";
  // The count is compared with its earlier value, not with 0, so files read from the same source
  // before this pass do not hide an empty pass.
  if (source.presence() != DefinitionSource::Presence::kPresent || source.files_read() != files_before) return;
  if (given || base)
    LogNotice(run, "%s holds none of the thirteen definition %s", SourceName(run, option, given).c_str(),
              source.is_wad() ? "lumps (DDFLANG, DDFTHING and the others)" : "files (language.ldf, things.ddf and the others)");
}

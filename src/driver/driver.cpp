#include "driver/driver.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ddf/reader/read_file.h"
#include "ddf/states/states.h"
#include "ddf/types/definition_types.h"
#include "driver/arguments.h"
#include "driver/kiln.h"
#include "driver/notices.h"
#include "driver/options.h"
#include "output/output_file.h"
#include "output/writers.h"
#include "support/ascii.h"
#include "support/grow_array.h"
#include "support/input_file.h"
#include "support/platform.h"

namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 20;

// Reads every definition type, in reading order, from the current DDF
// directory.
void ReadAll(Kiln& run) {
  for (const DefinitionType& type : DDF_DefinitionTypes()) DDF_ReadDefinitionType(run, type);
}

// The value of `option`, or else the subdirectory `sub` of the game
// directory: when no entry of that name exists, one whose name differs only
// in letter case (BASEDDF, PROGS) serves.
std::string Directory(const Kiln& run, const char* option, const char* sub) {
  if (const char* value = ArgumentValue(run, option)) return NormalizeDirectory(value);
  std::string path = run.game_dir + '/' + sub;
  if (platform::KindOfPath(path, nullptr, platform::NameMatch::kExact) == platform::PathKind::kMissing) {
    std::string found = FindNameIgnoringCase(run.game_dir, sub);
    if (!found.empty()) path = run.game_dir + '/' + found;
  }
  return path;
}

// Reads the pass of `option` from `dir`, the directory or WAD file it
// names (`given`: the option was given). The source is opened first, so
// that a damaged WAD stops the run before the pass prints anything.
void ReadPass(Kiln& run, std::string dir, const char* option, bool given) {
  run.ddf_dir = std::move(dir);
  const int files_before = DDF_PassSource(run).files_read();
  NoteSourceOpened(run, option, given);
  ReadAll(run);
  NoteSourceRead(run, option, given, files_before);
}

const char kUsageText[] =
    "\n"
    "Reads the DDF definition files of the base, then those of the modification\n"
    "and of each -mod layer in the order given, checks and resolves them, and\n"
    "writes things.tgs, wpninfo.tgs and weapons.tgs to the progs directory and\n"
    "sndinfo.txt to the scripts directory.\n"
    "\n";

const char kUsageWad[] =
    "\n"
    "Each PATH is a directory, a WAD file or a ZIP package. A WAD file (IWAD or\n"
    "PWAD) holds the definition files as lumps, as mods are shipped (kiln -game\n"
    "mygame -ddf mymod.wad). Of lumps with the same name the last counts; other\n"
    "lumps are ignored. File and lump names:\n";

const char kUsageEnd[] =
    "\n"
    "A ZIP package (.pk3, .epk, .zip: any file that begins with PK) holds them as\n"
    "files: at its root, else in its folder ddf/, else, when all of it lies in\n"
    "one folder, in that folder or in its ddf/ (kiln -game mygame -mod a.pk3\n"
    "-mod b.pk3). Only its definition files are read, stored or deflated.\n"
    "\n"
    "In a directory, a file missing under its lower-case name is read from the\n"
    "one whose name differs only in letter case (THINGS.DDF), the first in byte\n"
    "order; so are the -game default subdirectories (BASEDDF, DDF, PROGS, SCRIPTS)\n"
    "and the files and folders of a package.\n"
    "\n"
    "The words of kiln.cmd in the working directory, when it exists, come\n"
    "before the command-line arguments; the first occurrence of an option wins,\n"
    "but every -mod counts, in its place.\n"
    "Progress and messages go to standard output; notices about arguments that\n"
    "do nothing and definition directories that hold nothing go to standard\n"
    "error, as lines beginning 'kiln: warning: '.\n"
    "Exit status: 0 after a complete run, 1 after an error, 2 after a warning\n"
    "under -strict.\n";

// The usage, with the options of the option table and the file and lump
// names of the definition types in two columns.
std::string Usage() {
  std::string text = OptionSynopsis() + kUsageText + OptionHelp() + kUsageWad;
  const auto types = DDF_DefinitionTypes();
  const std::size_t rows = (types.size() + 1) / 2;
  for (std::size_t row = 0; row < rows; ++row) {
    text += StringPrintf("  %-13s %-10s", types[row].file_name, types[row].lump_name);
    if (row + rows < types.size())
      text += StringPrintf("  %-13s %s", types[row + rows].file_name, types[row + rows].lump_name);
    while (text.back() == ' ') text.pop_back();
    text += '\n';
  }
  return text + kUsageEnd;
}

void PrintVersionLine(ConsoleSink& sink) {
  std::string line = StringPrintf("Data Definition v%i.%02i\n", kVersionMajor, kVersionMinor);
  sink.Write(Stream::kOut, line.data(), line.size());
}

}  // namespace

void InitRegistries(Kiln& run) {
  DDF_StateInitTable(run);
  for (const DefinitionType& type : DDF_DefinitionTypes()) type.init(run, type);
}

int RunConversion(Kiln& run, int argc, const char* const argv[]) {
  BuildArgumentList(run, argc, argv);
  Z_AddFlushHandler(run, GrowArray_TrimAll);

  const char* format = ArgumentValue(run, "-diagnostics");
  run.diagnostics.gcc_lines = format && EqualIgnoringCase(format, kGccDiagnostics);
  const bool check = FindArgument(run, "-check") != 0;
  const bool strict = FindArgument(run, "-strict") != 0;
  if (check) OutputCheckOnly(run.output);
  NoteArguments(run);

  const char* game = ArgumentValue(run, "-game");
  run.game_dir = game ? NormalizeDirectory(game) : std::string(".");
  run.progs_dir = Directory(run, "-progs", "progs");
  run.scripts_dir = Directory(run, "-scripts", "scripts");
  std::string base = Directory(run, "-baseddf", "baseddf");
  if (const char* lang = ArgumentValue(run, "-lang")) run.language_name = lang;

  PrintVersionLine(*run.sink);
  // What a run killed while it put its files in place left is finished or
  // undone first, also when this run fails.
  OutputRecover(run.output, run, run.progs_dir, run.scripts_dir);
  InitRegistries(run);
  ReadPass(run, std::move(base), "-baseddf", ArgumentValue(run, "-baseddf") != nullptr);
  ReadPass(run, Directory(run, "-ddf", "ddf"), "-ddf", ArgumentValue(run, "-ddf") != nullptr);

  // Each -mod layer in the order given, read over all before it.
  for (const std::string& layer : ArgumentValues(run, "-mod")) ReadPass(run, NormalizeDirectory(layer), "-mod", true);

  DDF_CleanUpDefinitionTypes(run);

  // -check runs the writers too (they check what they write and the output
  // directories) but writes nothing, so it prints no Writing lines.
  if (!check) LogPrintf(run, "\nWriting files.\n");
  WriteScriptFiles(run, run.output, run.progs_dir, run.scripts_dir);
  if (check) LogPrintf(run, "\nChecked: nothing was written (-check).\n");
  // Standard output is where problems are reported: when it could not be
  // written, no file is replaced (KilnMain says why on standard error).
  run.sink->Flush();
  if (run.sink->Failed()) throw FatalError();
  if (strict && run.diagnostics.warnings > 0) {
    LogErrorStream(run, "kiln: %s: nothing was written (-strict)\n",
                   NounCount(run.diagnostics.warnings, "warning").c_str());
    return kExitStrict;
  }
  OutputCommitAll(run.output, run);
  return 0;
}

namespace {

// The exit code after everything printed has been flushed: 1 when standard
// output could not be written, with a note on standard error.
int Finish(ConsoleSink& sink, int code) {
  sink.Flush();
  if (!sink.Failed()) return code;
  static const char kNote[] = "ERROR: Unable to write to standard output\n";
  sink.Write(Stream::kErr, kNote, sizeof kNote - 1);
  return 1;
}

}  // namespace

int KilnMain(int argc, const char* const argv[], ConsoleSink& sink, RunEnd end) {
  if (argc == 2 && argv[1]) {
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
      const std::string usage = Usage();
      sink.Write(Stream::kOut, usage.data(), usage.size());
      return Finish(sink, 0);
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      PrintVersionLine(sink);
      return Finish(sink, 0);
    }
  }
  int code = 0;
  try {
    Kiln run(sink);
    try {
      code = RunConversion(run, argc, argv);
    } catch (const FatalError&) {
      code = 1;
    }
    LogDiagnosticSummary(run);
    // A run that ends otherwise is released: the OutputSet removes what it
    // made (-strict).
    // CPU time against releasing everything: 0.94 (state) to 1.00 (text), kiln_bench at 32000 units.
    if (code == 0 && end == RunEnd::kExitProcess) std::exit(Finish(sink, 0));
  } catch (const std::bad_alloc&) {
    // Memory for the standard containers ran out (checked allocations end
    // in their own fatal message). Still a fatal error: no output changes.
    static const char kMessage[] = "ERROR: Out of memory\n";
    sink.Write(Stream::kOut, kMessage, sizeof kMessage - 1);
    code = 1;
  }
  return Finish(sink, code);
}

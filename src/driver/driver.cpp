#include "driver/driver.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ddf/reader/read_file.h"
#include "ddf/states/states.h"
#include "ddf/types/definition_types.h"
#include "driver/arguments.h"
#include "output/output_file.h"
#include "output/writers.h"
#include "support/grow_array.h"
#include "support/input_file.h"
#include "support/kiln.h"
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

// Makes `dir` the directory or WAD file of the pass and opens it, so that a
// damaged WAD stops the run before the pass prints anything.
void StartPass(Kiln& run, std::string dir) {
  run.ddf_dir = std::move(dir);
  DDF_PassSource(run);
}

const char kUsage[] =
    "Usage: kiln [-game DIR] [-progs DIR] [-scripts DIR] [-baseddf DIR|WAD] [-ddf DIR|WAD]\n"
    "            [-lang LANGUAGE] [@FILE]...\n"
    "       kiln -h | --help | --version\n"
    "\n"
    "Reads the DDF definition files of the base directory, then those of the\n"
    "modification directory, checks and resolves them, and writes things.tgs,\n"
    "wpninfo.tgs and weapons.tgs to the progs directory and sndinfo.txt to the\n"
    "scripts directory.\n"
    "\n"
    "  -game DIR      game directory (default .)\n"
    "  -progs DIR     where the .tgs files are written (default GAME/progs)\n"
    "  -scripts DIR   where sndinfo.txt is written (default GAME/scripts)\n"
    "  -baseddf DIR   base definition files, a directory or a WAD file\n"
    "                 (default GAME/baseddf)\n"
    "  -ddf DIR       modification definition files, a directory or a WAD file\n"
    "                 (default GAME/ddf)\n"
    "  -lang NAME     language of language.ldf to use (default ENGLISH)\n"
    "  @FILE          insert the words of FILE here as arguments\n"
    "\n"
    "A WAD file (IWAD or PWAD) holds the definition files as lumps, as mods are\n"
    "shipped (kiln -game mygame -ddf mymod.wad). Of lumps with the same name the\n"
    "last counts; other lumps are ignored. File and lump names:\n";

const char kUsageEnd[] =
    "\n"
    "In a directory, a file missing under its lower-case name is read from the\n"
    "one whose name differs only in letter case (THINGS.DDF), the first in byte\n"
    "order; so are the -game default subdirectories (BASEDDF, DDF, PROGS, SCRIPTS).\n"
    "\n"
    "The words of kiln.cmd in the working directory, when it exists, come\n"
    "before the command-line arguments; the first occurrence of an option wins.\n"
    "Progress and messages go to standard output.\n"
    "Exit status: 0 after a complete run, 1 after an error.\n";

// The usage, with the file and lump names of the definition types in two
// columns.
std::string Usage() {
  std::string text = kUsage;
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
  sink.Write(Stream::Out, line.data(), line.size());
}

}  // namespace

void InitRegistries(Kiln& run) {
  DDF_StateInitTable(run);
  for (const DefinitionType& type : DDF_DefinitionTypes()) type.init(run);
}

void RunConversion(Kiln& run, int argc, const char* const argv[]) {
  BuildArgumentList(run, argc, argv);
  Z_AddFlushHandler(run, GrowArray_TrimAll);

  const char* game = ArgumentValue(run, "-game");
  run.game_dir = game ? NormalizeDirectory(game) : std::string(".");
  run.progs_dir = Directory(run, "-progs", "progs");
  run.scripts_dir = Directory(run, "-scripts", "scripts");
  std::string base = Directory(run, "-baseddf", "baseddf");
  if (const char* lang = ArgumentValue(run, "-lang")) run.language_name = lang;

  PrintVersionLine(*run.sink);
  InitRegistries(run);
  StartPass(run, std::move(base));
  ReadAll(run);

  StartPass(run, Directory(run, "-ddf", "ddf"));
  ReadAll(run);

  DDF_CleanUpDefinitionTypes(run);

  LogPrintf(run, "\nWriting files.\n");
  WriteScriptFiles(run);
  // Standard output is where problems are reported: when it could not be
  // written, no file is replaced (KilnMain says why on standard error).
  run.sink->Flush();
  if (run.sink->Failed()) throw FatalError();
  OutputCommitAll(run);
}

namespace {

// The exit code after everything printed has been flushed: 1 when standard
// output could not be written, with a note on standard error.
int Finish(ConsoleSink& sink, int code) {
  sink.Flush();
  if (!sink.Failed()) return code;
  static const char kNote[] = "ERROR: Unable to write to standard output\n";
  sink.Write(Stream::Err, kNote, sizeof kNote - 1);
  return 1;
}

}  // namespace

int KilnMain(int argc, const char* const argv[], ConsoleSink& sink, RunEnd end) {
  if (argc == 2 && argv[1]) {
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
      const std::string usage = Usage();
      sink.Write(Stream::Out, usage.data(), usage.size());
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
    RunConversion(run, argc, argv);
    if (end == RunEnd::ExitProcess) std::exit(Finish(sink, 0));
  } catch (const FatalError&) {
    code = 1;
  } catch (const std::bad_alloc&) {
    // Memory for the standard containers ran out (checked allocations end
    // in their own fatal message). Still a fatal error: no output changes.
    static const char kMessage[] = "ERROR: Out of memory\n";
    sink.Write(Stream::Out, kMessage, sizeof kMessage - 1);
    code = 1;
  }
  return Finish(sink, code);
}

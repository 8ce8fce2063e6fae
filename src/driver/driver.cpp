#include "driver/driver.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ddf/states/states.h"
#include "ddf/types/anims.h"
#include "ddf/types/attacks.h"
#include "ddf/types/colmap.h"
#include "ddf/types/games.h"
#include "ddf/types/language.h"
#include "ddf/types/levels.h"
#include "ddf/types/lines.h"
#include "ddf/types/playlist.h"
#include "ddf/types/sectors.h"
#include "ddf/types/sounds.h"
#include "ddf/types/switches.h"
#include "ddf/types/things.h"
#include "ddf/types/weapons.h"
#include "driver/arguments.h"
#include "output/output_file.h"
#include "output/writers.h"
#include "support/grow_array.h"
#include "support/kiln.h"

namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 20;

// The definition types in reading order: each reads its file from the
// current DDF directory.
void (*const kReaders[])(Kiln&) = {
    DDF_LanguageRead, DDF_SoundsRead,   DDF_ColmapRead, DDF_AttacksRead, DDF_WeaponsRead,
    DDF_ThingsRead,   DDF_LinesRead,    DDF_SectorsRead, DDF_SwitchesRead, DDF_AnimsRead,
    DDF_GamesRead,    DDF_LevelsRead,   DDF_PlaylistRead,
};

// Registries in initialisation order (the state table comes first).
void (*const kInitialisers[])(Kiln&) = {
    DDF_LanguageInit, DDF_SoundsInit,   DDF_ColmapInit, DDF_AttacksInit, DDF_WeaponsInit,
    DDF_ThingsInit,   DDF_LinesInit,    DDF_SectorsInit, DDF_SwitchesInit, DDF_AnimsInit,
    DDF_GamesInit,    DDF_LevelsInit,   DDF_PlaylistInit,
};

void (*const kCleanUps[])(Kiln&) = {
    DDF_LanguageCleanUp, DDF_ThingCleanUp, DDF_AttackCleanUp, DDF_LinesCleanUp,
    DDF_SoundsCleanUp,   DDF_GamesCleanUp,  DDF_LevelsCleanUp,
};

void ReadAll(Kiln& run) {
  for (auto read : kReaders) read(run);
}

std::string Directory(const Kiln& run, const char* option, const char* pattern) {
  if (const char* value = ArgumentValue(run, option)) return NormalizeDirectory(value);
  return StringPrintf(pattern, run.game_dir.c_str());
}

const char kUsage[] =
    "Usage: kiln [-game DIR] [-progs DIR] [-scripts DIR] [-baseddf DIR] [-ddf DIR]\n"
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
    "  -baseddf DIR   base definition files (default GAME/baseddf)\n"
    "  -ddf DIR       modification definition files (default GAME/ddf)\n"
    "  -lang NAME     language of language.ldf to use (default ENGLISH)\n"
    "  @FILE          insert the words of FILE here as arguments\n"
    "\n"
    "The words of kiln.cmd in the working directory, when it exists, come\n"
    "before the command-line arguments; the first occurrence of an option wins.\n"
    "Progress and messages go to standard output.\n"
    "Exit status: 0 after a complete run, 1 after an error.\n";

void PrintVersionLine(ConsoleSink& sink) {
  std::string line = StringPrintf("Data Definition v%i.%02i\n", kVersionMajor, kVersionMinor);
  sink.Write(Stream::Out, line.data(), line.size());
}

}  // namespace

void InitRegistries(Kiln& run) {
  DDF_StateInitTable(run);
  for (auto init : kInitialisers) init(run);
}

void RunConversion(Kiln& run, int argc, const char* const argv[]) {
  BuildArgumentList(run, argc, argv);
  Z_AddFlushHandler(run, GrowArray_TrimAll);

  const char* game = ArgumentValue(run, "-game");
  run.game_dir = game ? NormalizeDirectory(game) : std::string(".");
  run.progs_dir = Directory(run, "-progs", "%s/progs");
  run.scripts_dir = Directory(run, "-scripts", "%s/scripts");
  run.ddf_dir = Directory(run, "-baseddf", "%s/baseddf");
  if (const char* lang = ArgumentValue(run, "-lang")) run.language_name = lang;

  PrintVersionLine(*run.sink);
  InitRegistries(run);
  ReadAll(run);

  run.ddf_dir = Directory(run, "-ddf", "%s/ddf");
  ReadAll(run);

  for (auto clean : kCleanUps) clean(run);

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
      sink.Write(Stream::Out, kUsage, sizeof kUsage - 1);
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

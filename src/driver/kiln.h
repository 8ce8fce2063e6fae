// Kiln: everything one conversion owns. The definition types' part of it
// (TypesRun, over the state table's and the reader's parts, with the console,
// its message context and the checked memory), and what the driver adds:
// the command line, the directories and the output files. There is no other
// mutable state, so one process can run many conversions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ddf/types/types_run.h"
#include "output/output_set.h"

struct Kiln : TypesRun {
  explicit Kiln(ConsoleSink& console_sink);
  ~Kiln();

  // Command line: element 0 is the program name.
  std::vector<std::string> arguments;
  // Where each argument came from, in step with `arguments`: an index into
  // argument_sources, whose texts say it as the notices do ("on the command
  // line", "in kiln.cmd", "in response file 'opts.txt'").
  std::vector<std::uint32_t> argument_origins;
  std::vector<std::string> argument_sources;

  std::string game_dir;
  std::string progs_dir;
  std::string scripts_dir;

  // The files the writers make, put in place at the end of a complete run.
  OutputSet output;
};

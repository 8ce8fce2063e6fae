// Output that cannot be written, arranged on the example game: the faults
// and the check that a run meeting one ends cleanly and changes nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "robustness/example_game.h"

namespace kiln_test {

struct Fault {
  const char* name;
  // Damages the game's output side; returns the extra arguments and sets
  // `failing` to the file the message must name (relative to the game).
  // What the fault needs until the run has ended (mounts) goes to `mounts`.
  std::function<std::vector<std::string>(const ExampleGame&, std::string* failing,
                                         std::vector<std::shared_ptr<void>>* mounts)>
      prepare;
};

// Changes the game's input, arranges `fault` and runs the conversion: it
// must end with exit code 1 and "Unable to write output file" naming the
// failing file, and leave every file below the game as it was.
void ExpectFault(ExampleGame& game, const Fault& fault);

}  // namespace kiln_test

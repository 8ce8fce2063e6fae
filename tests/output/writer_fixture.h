// A run whose records the tests build by hand, and the text the writers
// produce from them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../kiln_test_util.h"
#include "ddf/states/states.h"
#include "ddf/types/attacks.h"
#include "ddf/types/sounds.h"
#include "ddf/types/things.h"
#include "ddf/types/weapons.h"
#include "output/names.h"
#include "output/output_set.h"

namespace kiln_test {

class WriterTest : public ::testing::Test {
 protected:
  WriterTest() { t.run.progs_dir = t.dir.path(); }

  Kiln& run() { return t.run; }

  ThingDef* Thing(const char* name, int32_t number = 0) { return t.run.things->registry.StartEntry(name, number); }
  AttackDef* Attack(const char* name) { return t.run.attacks->registry.StartEntry(name, 0); }
  WeaponDef* Weapon(const char* name) { return t.run.weapons->registry.StartEntry(name, 0); }

  // Defines the sounds of `ddf` (a sounds.ddf body) and resolves one name.
  void Sounds(const std::string& ddf) { ASSERT_TRUE(t.Read("sounds.ddf", "<SOUNDS>\n" + ddf)); }
  const SfxRef* Sound(const char* name) { return DDF_SfxResolve(t.run, name); }

  // Appends a frame to the state table and returns its number.
  int32_t Frame(const StateFrame& frame) {
    t.run.states->frames.push_back(frame);
    return static_cast<int32_t>(t.run.states->frames.size()) - 1;
  }

  // Opens a scratch output file, runs `write` with a writer and returns the text.
  template <class F>
  std::string Capture(F&& write) {
    OutputFile& file = OutputOpen(t.run.output, t.run, t.dir.path() + "/scratch.tgs");
    const ThingClassNames classes(t.run);
    ScriptWriter out(t.run, classes, file);
    write(out);
    return OutputText(file);
  }

  // The text of the output file that ends with `name`.
  std::string File(const std::string& name) {
    for (OutputFile& f : t.run.output.files)
      if (f.path.size() >= name.size() && f.path.compare(f.path.size() - name.size(), name.size(), name) == 0)
        return OutputText(f);
    ADD_FAILURE() << "no output file " << name;
    return std::string();
  }

  TestRun t;
};

}  // namespace kiln_test

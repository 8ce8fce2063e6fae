#include "ddf/types/definition_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exactly the rows with a clean-up have a step (the steps themselves are
// checked when the table compiles), and the clean-ups keep their fixed
// order.
TEST(DefinitionTypes, CleanUpSteps) {
  std::string order[8];
  for (const DefinitionType& type : DDF_DefinitionTypes()) {
    EXPECT_EQ(type.clean_up != nullptr, type.clean_up_step > 0) << type.file_name;
    if (type.clean_up_step > 0 && type.clean_up_step < 8) order[type.clean_up_step] = type.file_name;
  }
  EXPECT_EQ(order[1] + " " + order[2] + " " + order[3] + " " + order[4] + " " + order[5] + " " + order[6] + " " +
                order[7],
            "language.ldf things.ddf attacks.ddf lines.ddf sounds.ddf games.ddf levels.ddf");
}

}  // namespace

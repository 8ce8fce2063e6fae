#include "kiln_test_util.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    kiln_test::SetEnvironment(name, value);
  }
  ~ScopedEnv() { kiln_test::SetEnvironment(name_, old_ ? old_->c_str() : nullptr); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Outside CI a missing corpus lets the caller skip; in CI it is a failure.
TEST(CorpusDir, MissingCorpusFailsOnlyInCi) {
  {
    ScopedEnv ci("CI", nullptr);
    EXPECT_EQ(kiln_test::CorpusDir("no-such-set"), "");
  }
  ScopedEnv ci("CI", "true");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(kiln_test::CorpusDir("no-such-set"), ""), "the corpus must be at");
}

}  // namespace

// The checks after reading run in a fixed order (language, things, attacks,
// lines, sounds, games, levels) and the first that fails ends the run: with
// any two of them failing at once, the earlier one's message is the one
// printed.
#include <gtest/gtest.h>

#include <string>

#include "output/end_to_end.h"

namespace kiln_test {
namespace {

struct FailingCheck {
  const char* name;
  const char* file;  // the file that makes it fail, in ConvertCase's terms
  const char* text;
  const char* error;  // the start of the fatal message's line
};

const FailingCheck kChecks[] = {
    {"language", "base/language.ldf", "<LANGUAGES>\n[KLINGON]\nGOTIT=\"Qapla\";\n", "ERROR: Unknown language: ENGLISH"},
    {"things", "things.ddf", "<THINGS>\n[SPOT] BLOOD=NO_SUCH_BLOOD;\n", "ERROR: Unknown thing type: NO SUCH BLOOD"},
    {"attacks", "attacks.ddf", "<ATTACKS>\n[BANG] ATTACKTYPE=SHOT; PUFF=NO_SUCH_PUFF;\n",
     "ERROR: Unknown thing type: NO SUCH PUFF"},
    {"lines", "lines.ddf", "<LINES>\n[1] TELEIN_EFFECTOBJ=NO_SUCH_FOG;\n", "ERROR: Unknown thing type: NO SUCH FOG"},
    {"sounds", "base/sounds.ddf", "<SOUNDS>\n[PISTOL] LUMP_NAME=DSPISTOL;\n", "ERROR: Unknown SFX: '"},
    {"games", "base/games.ddf", "<GAMES>\n", "ERROR: There are no games defined in DDF !"},
    {"levels", "base/levels.ddf", "<LEVELS>\n", "ERROR: There are no levels defined in DDF !"},
};

// The line of the run's one fatal message.
std::string ErrorLine(const std::string& out) {
  std::size_t at = out.find("ERROR: ");
  if (at == std::string::npos) return "(no error) " + out;
  return out.substr(at, out.find('\n', at) - at);
}

TEST(CleanUpOrder, EachCheckAloneStopsTheRun) {
  for (const FailingCheck& check : kChecks) {
    RunFiles r = ConvertCase({{check.file, check.text}});
    EXPECT_EQ(r.result.exit_code, 1) << check.name;
    EXPECT_EQ(ErrorLine(r.result.out).rfind(check.error, 0), 0u) << check.name << ": " << r.result.out;
  }
}

TEST(CleanUpOrder, OfTwoFailingChecksTheEarlierSpeaks) {
  for (std::size_t first = 0; first < std::size(kChecks); ++first) {
    for (std::size_t second = first + 1; second < std::size(kChecks); ++second) {
      const FailingCheck& a = kChecks[first];
      const FailingCheck& b = kChecks[second];
      RunFiles r = ConvertCase({{a.file, a.text}, {b.file, b.text}});
      EXPECT_EQ(r.result.exit_code, 1) << a.name << " and " << b.name;
      EXPECT_EQ(ErrorLine(r.result.out).rfind(a.error, 0), 0u)
          << a.name << " and " << b.name << ": " << ErrorLine(r.result.out);
      EXPECT_EQ(r.result.out.find("ERROR: ", r.result.out.find("ERROR: ") + 1), std::string::npos) << "one message only";
    }
  }
}

}  // namespace
}  // namespace kiln_test

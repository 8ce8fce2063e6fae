// Definitions packed into ZIP packages by Debian's zip convert exactly as
// from their directories: the example game and the corpus, the base, the
// modification or both as packages, the files at the root, in ddf/ or in
// one top folder, deflated or stored, with ZIP64 records (zip -fz) or data
// descriptors (zip writing to a pipe), and a package as a -mod layer. Only
// the names of the files in messages differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ddf/types/definition_types.h"
#include "kiln_test_util.h"
#include "robustness/round_trip.h"

namespace {

namespace fs = std::filesystem;
using kiln_test::Outcome;
using kiln_test::ReplaceAll;
using kiln_test::TempDir;

// How a definition directory is packed: in which folder its files lie, and
// what zip is told.
struct Packing {
  const char* name;
  const char* folder;  // "" for the root, else the folder with its '/'
  std::vector<std::string> options;
  bool streamed;
};

const Packing kPackings[] = {
    {"root, deflated", "", {}, false},
    {"ddf/, ZIP64", "ddf/", {"-fz"}, false},
    {"one top folder, data descriptors", "mymod/", {}, true},
    {"root, stored", "", {"-0"}, false},
};

// Packs the files of `dir` into `package` as `packing` says; the folder is
// a copy of `dir` beside the package.
bool Pack(const std::string& dir, const std::string& package, const Packing& packing) {
  std::string folder = packing.folder;
  if (folder.empty()) {
    std::vector<std::string> arguments = packing.options;
    arguments.insert(arguments.end(), {"-r", "."});
    return kiln_test::Zip(dir, package, arguments, packing.streamed);
  }
  folder.pop_back();
  const std::string stage = package + ".files";
  fs::create_directories(kiln_test::Utf8Path(stage));
  fs::copy(kiln_test::Utf8Path(dir), kiln_test::Utf8Path(stage + "/" + folder), fs::copy_options::recursive);
  std::vector<std::string> arguments = packing.options;
  arguments.insert(arguments.end(), {"-r", folder});
  return kiln_test::Zip(stage, package, arguments, packing.streamed);
}

// The console of a run from `package` as it reads from `dir`:
// 'PACKAGE:file' in the missing-file line is 'DIR/file', PACKAGE:PATH in
// context lines the file name.
void NameAsDirectory(std::string& out, const std::string& package, const std::string& folder, const std::string& dir) {
  for (const DefinitionType& type : DDF_DefinitionTypes()) {
    const std::string file = type.file_name;
    ReplaceAll(out, "'" + package + ":" + file + "'", "'" + dir + "/" + file + "'");
    ReplaceAll(out, package + ":" + folder + file, file);
  }
}

struct GameCase {
  const char* name;
  std::string base;
  std::string mod;
};

TEST(PackageRoundTrip, PackedByZipConvertsAsTheDirectories) {
  if (!kiln_test::HaveZip()) GTEST_SKIP() << "Debian's zip is not installed (package zip)";
  std::vector<GameCase> cases = {
      {"example game", KILN_SOURCE_DIR "/examples/baseddf", KILN_SOURCE_DIR "/examples/ddf"}};
  const std::string full = kiln_test::CorpusDir("port-1-29/ddf");
  const std::string partial = kiln_test::CorpusDir("port-3-8-things/ddf");
  if (!full.empty() && !partial.empty()) {
    // The complete set as the base and as a modification over itself; the
    // partial one as a modification over it.
    cases.push_back({"corpus twice", full, full});
    cases.push_back({"corpus", full, partial});
  }
  TempDir work;
  const TempDir empty;
  int n = 0;
  for (const GameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome expected = kiln_test::ConvertGame(c.base, c.mod);
    ASSERT_EQ(expected.result.exit_code, 0) << expected.result.out;
    const Outcome expected_layer = kiln_test::ConvertGame(c.base, empty.path(), {"-mod", c.mod});
    ASSERT_EQ(expected_layer.result.exit_code, 0) << expected_layer.result.out;
    for (const Packing& packing : kPackings) {
      SCOPED_TRACE(packing.name);
      const std::string base = work.path() + "/base" + std::to_string(++n) + ".pk3";
      const std::string mod = work.path() + "/mod" + std::to_string(n) + ".zip";
      ASSERT_TRUE(Pack(c.base, base, packing));
      ASSERT_TRUE(Pack(c.mod, mod, packing));
      auto as_directory = [&](std::string& out, const std::string& package, const std::string& dir) {
        NameAsDirectory(out, package, packing.folder, dir);
      };
      kiln_test::ExpectPackedFormsConvertAlike(c.base, c.mod, base, mod, expected, as_directory);
      Outcome layer = kiln_test::ConvertGame(c.base, empty.path(), {"-mod", mod});
      NameAsDirectory(layer.result.out, mod, packing.folder, c.mod);
      kiln_test::ExpectSameRun(layer, expected_layer);
    }
  }
}

}  // namespace

#include "kiln_test_util.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ddf/reader/scanner.h"
#include "driver/driver.h"

namespace fs = std::filesystem;

namespace kiln_test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kiln-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  path_ = made ? made : pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
  fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(fs::path(path_) / relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempDir::Exists(const std::string& relative) const { return fs::exists(fs::path(path_) / relative); }

ScopedChdir::ScopedChdir(const std::string& path) : previous_(fs::current_path().string()) {
  fs::current_path(path);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

TestRun::TestRun() : run(sink) { InitRegistries(run); }

bool TestRun::Read(void (*reader)(Kiln&), const std::string& file_name, const std::string& text) {
  dir.Write("ddf/" + file_name, text);
  run.ddf_dir = dir.path() + "/ddf";
  try {
    reader(run);
  } catch (const FatalError&) {
    return false;
  }
  return true;
}

ConversionResult Convert(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"kiln"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  CaptureSink sink;
  ConversionResult result;
  result.exit_code = KilnMain(static_cast<int>(argv.size()), argv.data(), sink);
  result.out = sink.out;
  result.err = sink.err;
  return result;
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace kiln_test

// Fuzz target: the input as a WAD file given for a pass. Every definition
// type is read from it as in a run: the header and directory are checked,
// each definition lump is looked up, bounds-checked, read and scanned.
// Whatever the bytes, reading ends normally or in a fatal error, and never
// reads or allocates more than the file holds (the sanitizers watch).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ddf/types/definition_types.h"
#include "driver/driver.h"
#include "support/console.h"
#include "support/kiln.h"

namespace {

// The WAD lives in memory where it can (/dev/shm); removed at exit.
class WadPath {
 public:
  WadPath() {
    char pattern[] = "/dev/shm/kiln-fuzz-wad-XXXXXX";
    char fallback[] = "/tmp/kiln-fuzz-wad-XXXXXX";
    int fd = mkstemp(pattern);
    path_ = pattern;
    if (fd < 0) {
      fd = mkstemp(fallback);
      path_ = fallback;
    }
    if (fd < 0) std::abort();
    close(fd);
  }
  ~WadPath() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& Wad() {
  static WadPath wad;
  return wad.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(Wad().c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CaptureSink sink;
  Kiln run(sink);
  InitRegistries(run);
  run.ddf_dir = Wad();
  try {
    for (const DefinitionType& type : DDF_DefinitionTypes()) DDF_ReadDefinitionType(run, type);
  } catch (const FatalError&) {
  }
  return 0;
}
